#pragma once

#include "input/pad_button.h"
#include "input/pad_button_source.h"

#include <QObject>

#include <functional>
#include <utility>

namespace app {

// Drives the menus with a controller, as the keyboard would: the d-pad's up
// and down (or the stick) move the focus back and forth as Shift+Tab and Tab
// do, left and right act as the arrow keys on the focused control (a slider
// moves), A presses the focused button (Enter elsewhere) and B goes back as
// Escape does. While a match is being played the buttons are the game's, and
// the navigator leaves them alone.
class PadMenuNavigator : public QObject {
    Q_OBJECT
public:
    // in_play answers whether a match is being played right now; presses
    // the source captures for a binding are left alone too (source may be
    // null).
    explicit PadMenuNavigator(std::function<bool()> in_play,
                              const input::PadButtonSource* source = nullptr,
                              QObject* parent = nullptr);

    void set_in_play(std::function<bool()> in_play) { _in_play = std::move(in_play); }

    // One button went down.
    void button_pressed(input::PadButton button);

private:
    std::function<bool()> _in_play;
    const input::PadButtonSource* _source;
};

} // namespace app
