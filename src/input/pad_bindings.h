#pragma once

#include "input/pad_button.h"

#include <QString>

#include <array>
#include <optional>

namespace input {

// Which controller button presses which of the ten actions. A button
// presses at most one action, and an action has at most one button; an
// action may have none, and then only its keys press it.
class PadBindings {
public:
    // The defaults: the d-pad (and the left stick) walk, A swears the oath,
    // Y voices suspicion, X places a bomb, B defuses, the shoulder buttons
    // cycle the target.
    PadBindings();

    [[nodiscard]] static PadBindings defaults() { return {}; }
    [[nodiscard]] static std::optional<PadButton> default_button(const QString& action);

    // The button of an action, none for an action without one or unknown.
    [[nodiscard]] std::optional<PadButton> button_of(const QString& action) const;
    // The action a button presses, empty when none.
    [[nodiscard]] QString action_of(PadButton button) const;

    // Gives the action the button and takes the button from the action that
    // had it, which is left without one. Answers that action's name, or
    // empty. An unknown action is left alone.
    QString bind(const QString& action, PadButton button);
    // Leaves the action without a button.
    void unbind(const QString& action);

    friend bool operator==(const PadBindings&, const PadBindings&) = default;

private:
    [[nodiscard]] static int index_of(const QString& action);

    // One place per action of ACTIONS, in that order.
    std::array<std::optional<PadButton>, 10> _buttons{};
};

} // namespace input
