#pragma once

#include "match/held_actions.h"
#include "match/on_screen_controls_view.h"

#include <QSet>
#include <QString>

#include <optional>

namespace test_support {

// Input actions held and released by hand.
class ManualActions final : public match::HeldActions {
public:
    [[nodiscard]] bool is_action_pressed(const QString& action) const override {
        return _held.contains(action);
    }
    void hold(const QString& action) { _held.insert(action); }
    void release(const QString& action) { _held.remove(action); }
    void release_all() { _held.clear(); }

private:
    QSet<QString> _held;
};

// On-screen controls that remember their visibility and offer a joystick
// value set by hand (none: no joystick).
class ManualControls final : public match::OnScreenControlsView {
public:
    void set_controls_visible(bool shown) override {
        visible = shown;
        ++visibility_calls;
    }
    [[nodiscard]] std::optional<QPointF> joystick_value() const override { return joystick; }

    bool visible = false;
    int visibility_calls = 0;
    std::optional<QPointF> joystick;
};

} // namespace test_support
