/*
 * Maps actions to controller buttons through an array with one optional button per action, indexed
 * by the action's position in ACTIONS. Lookups by action go through index_of, while lookups by
 * button scan the array. bind keeps a button from serving two actions, so the first match of that
 * scan is the only one.
 */
#include "input/pad_bindings.h"

#include "input/action_names.h"

namespace input {

namespace {

struct DefaultButton {
    const char* action;
    PadButton button;
};

constexpr std::array<DefaultButton, ACTIONS.size()> DEFAULT_BUTTONS{{
    {MOVE_UP, PadButton::dpad_up},
    {MOVE_DOWN, PadButton::dpad_down},
    {MOVE_LEFT, PadButton::dpad_left},
    {MOVE_RIGHT, PadButton::dpad_right},
    {OATH, PadButton::a},
    {SUSPICION, PadButton::y},
    {PLACE_BOMB, PadButton::x},
    {DEFUSE, PadButton::b},
    {CYCLE_TARGET_PREV, PadButton::left_shoulder},
    {CYCLE_TARGET_NEXT, PadButton::right_shoulder},
}};

} // namespace

PadBindings::PadBindings() {
    for (const DefaultButton& entry : DEFAULT_BUTTONS) {
        // index_of is not checked here, so each action in DEFAULT_BUTTONS must also be in ACTIONS;
        // a result of -1 would index outside the array.
        _buttons[static_cast<std::size_t>(index_of(QLatin1String(entry.action)))] = entry.button;
    }
}

std::optional<PadButton> PadBindings::default_button(const QString& action) {
    for (const DefaultButton& entry : DEFAULT_BUTTONS) {
        if (action == QLatin1String(entry.action)) {
            return entry.button;
        }
    }
    return std::nullopt;
}

int PadBindings::index_of(const QString& action) {
    for (std::size_t i = 0; i < ACTIONS.size(); ++i) {
        if (action == QLatin1String(ACTIONS[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<PadButton> PadBindings::button_of(const QString& action) const {
    const int index = index_of(action);
    return index < 0 ? std::nullopt : _buttons[static_cast<std::size_t>(index)];
}

QString PadBindings::action_of(PadButton button) const {
    for (std::size_t i = 0; i < ACTIONS.size(); ++i) {
        // An empty optional never equals a button, so actions without one are skipped.
        if (_buttons[i] == button) {
            return QString::fromLatin1(ACTIONS[i]);
        }
    }
    return {};
}

QString PadBindings::bind(const QString& action, PadButton button) {
    const int index = index_of(action);
    if (index < 0) {
        return {};
    }
    // The former owner must be looked up before the new entry is written. From the defaults,
    // binding OATH to b returns DEFUSE, leaves DEFUSE without a button and frees a. Binding an
    // action to the button it already has changes nothing and returns an empty name.
    QString previous = action_of(button);
    if (previous == action) {
        return {};
    }
    if (!previous.isEmpty()) {
        unbind(previous);
    }
    _buttons[static_cast<std::size_t>(index)] = button;
    return previous;
}

void PadBindings::unbind(const QString& action) {
    const int index = index_of(action);
    if (index >= 0) {
        _buttons[static_cast<std::size_t>(index)].reset();
    }
}

} // namespace input
