#pragma once

#include "input/pad_action_feeder.h"
#include "input/pad_button.h"

#include <QObject>

namespace input {

// What the screens hear of a game controller: whether one is in use, and
// its buttons going down. The SDL source is one; tests make their own.
class PadButtonSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual bool is_connected() const = 0;

    // While a button is being chosen for an action (the settings screen's
    // popup), presses are that choice alone: the menus do not act on them.
    void set_capturing(bool capturing) { _capturing = capturing; }
    [[nodiscard]] bool is_capturing() const { return _capturing; }

signals:
    // A controller came into use, or the last one went away.
    void connected_changed(bool connected);
    // A button went down (edges only; the left stick's directions count as
    // the d-pad's buttons).
    void button_pressed(input::PadButton button);

private:
    bool _capturing = false;
};

} // namespace input
