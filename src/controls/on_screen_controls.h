#pragma once

#include "match/on_screen_controls_view.h"

#include <QWidget>

#include <array>

namespace input {
class InputActionMap;
}

namespace controls {

class TouchButton;
class VirtualJoystick;

// The controls shown on phones during play: the joystick on the left and,
// on the right, the group "TouchButtons" with the four buttons "Bomb",
// "Defuse", "Oath" and "Suspicion". A held button holds its action in the
// input action map (pressed and released by call), so the match's input
// treats it like a held key. The match screen places the widget over the
// lower part of the map; the match controller shows and hides it.
class OnScreenControls : public QWidget, public match::OnScreenControlsView {
    Q_OBJECT
public:
    // The button and the action it presses, in the order they are laid out.
    struct Binding {
        const char* object_name;
        const char* action;
        const char* caption;
    };
    static constexpr std::array<Binding, 4> BINDINGS{{
        {"Oath", "oath", "宣誓"},
        {"Suspicion", "suspicion", "起疑"},
        {"Bomb", "place_bomb", "炸弹"},
        {"Defuse", "defuse", "拆弹"},
    }};

    // The map may be null: the buttons then press nothing. It must outlive
    // the widget.
    explicit OnScreenControls(input::InputActionMap* actions, QWidget* parent = nullptr);
    ~OnScreenControls() override;

    // match::OnScreenControlsView
    // Hiding lets go of every held button and of the joystick.
    void set_controls_visible(bool visible) override;
    [[nodiscard]] std::optional<QPointF> joystick_value() const override;

    [[nodiscard]] VirtualJoystick* joystick() const { return _joystick; }
    [[nodiscard]] QWidget* touch_buttons() const { return _touch_buttons; }
    // The button with the given object name, or null.
    [[nodiscard]] TouchButton* button(const QString& object_name) const;

private:
    void _release_held_buttons();

    input::InputActionMap* _actions;
    VirtualJoystick* _joystick;
    QWidget* _touch_buttons;
    std::array<TouchButton*, BINDINGS.size()> _buttons{};
};

} // namespace controls
