#pragma once

#include "input/pad_button.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <bitset>

namespace input {

class InputActionMap;
class PadBindings;

// What a controller shows at one moment: the buttons held and the left
// stick, each axis from -1 to 1 (y grows downward, as on screen).
struct PadState {
    std::bitset<PAD_BUTTON_COUNT> buttons;
    double left_x = 0.0;
    double left_y = 0.0;

    [[nodiscard]] bool held(PadButton button) const {
        return buttons.test(static_cast<std::size_t>(button));
    }
    friend bool operator==(const PadState&, const PadState&) = default;
};

// Presses the game's actions from a controller: each bound button held
// holds its action, and the left stick holds the d-pad's directions by the
// rule of the on-screen joystick (a component beyond the threshold counts),
// so stick and d-pad walk alike and the move actions give the direction.
// Actions are pressed and released by call on the action map, only when
// what the controller holds changes, so keys keep working beside it.
class PadActionFeeder {
public:
    // The on-screen joystick's threshold; a test keeps the two equal.
    static constexpr double STICK_DIR_THRESHOLD = 0.3;

    // Both must outlive the feeder.
    PadActionFeeder(InputActionMap& actions, const PadBindings& bindings);

    // The buttons the state holds, the stick folded into the d-pad.
    [[nodiscard]] static std::bitset<PAD_BUTTON_COUNT> held_buttons(const PadState& state);

    // Takes the controller's state now.
    void update(const PadState& state);
    // Releases every action this feeder holds (the controller went away).
    void release_all();
    // The bindings changed: what is held is pressed again under them.
    void rebind();

private:
    void _apply(const std::bitset<PAD_BUTTON_COUNT>& held);

    InputActionMap& _actions;
    const PadBindings& _bindings;
    std::bitset<PAD_BUTTON_COUNT> _held;
    // The actions this feeder pressed, so that it releases only those.
    QStringList _pressed;
};

} // namespace input

Q_DECLARE_METATYPE(input::PadState)
