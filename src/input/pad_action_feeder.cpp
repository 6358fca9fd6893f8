/*
 * Translates controller states into action_press and action_release calls by comparing the actions
 * wanted now with those pressed before. update, release_all and rebind all go through _apply,
 * which keeps _held and _pressed in step.
 */
#include "input/pad_action_feeder.h"

#include "input/input_action_map.h"
#include "input/pad_bindings.h"

#include <QStringList>

namespace input {

PadActionFeeder::PadActionFeeder(InputActionMap& actions, const PadBindings& bindings)
    : _actions(actions), _bindings(bindings) {}

std::bitset<PAD_BUTTON_COUNT> PadActionFeeder::held_buttons(const PadState& state) {
    std::bitset<PAD_BUTTON_COUNT> held = state.buttons;
    auto hold = [&held](PadButton button, bool on) {
        if (on) {
            held.set(static_cast<std::size_t>(button));
        }
    };
    // The comparisons are strict, so exactly 0.3 holds nothing. A stick at x 0.5 and y -0.5 holds
    // both right and up; directions are only added, so a pressed d-pad button stays held when the
    // stick is centred.
    hold(PadButton::dpad_right, state.left_x > STICK_DIR_THRESHOLD);
    hold(PadButton::dpad_left, state.left_x < -STICK_DIR_THRESHOLD);
    hold(PadButton::dpad_down, state.left_y > STICK_DIR_THRESHOLD);
    hold(PadButton::dpad_up, state.left_y < -STICK_DIR_THRESHOLD);
    return held;
}

void PadActionFeeder::update(const PadState& state) {
    const std::bitset<PAD_BUTTON_COUNT> held = held_buttons(state);
    if (held != _held) {
        _apply(held);
    }
}

void PadActionFeeder::release_all() {
    _apply({});
}

void PadActionFeeder::rebind() {
    // The copy is needed because the first _apply overwrites _held. That call releases by the
    // names in _pressed, which still come from the old bindings.
    const std::bitset<PAD_BUTTON_COUNT> held = _held;
    _apply({});
    _apply(held);
}

void PadActionFeeder::_apply(const std::bitset<PAD_BUTTON_COUNT>& held) {
    _held = held;
    QStringList wanted;
    for (const PadButton button : all_pad_buttons()) {
        if (held.test(static_cast<std::size_t>(button))) {
            const QString action = _bindings.action_of(button);
            if (!action.isEmpty()) {
                wanted.append(action);
            }
        }
    }
    // Actions found in both lists get no call, so they stay pressed without a gap when another
    // button changes.
    for (const QString& action : std::as_const(_pressed)) {
        if (!wanted.contains(action)) {
            _actions.action_release(action);
        }
    }
    for (const QString& action : std::as_const(wanted)) {
        if (!_pressed.contains(action)) {
            _actions.action_press(action);
        }
    }
    _pressed = wanted;
}

} // namespace input
