#pragma once

#include <QString>

#include <functional>

namespace map {

// Gives the display name of the key bound to an input action, for texts
// that tell the player which key to press. The map panel takes one; the
// program hands in the key bindings' own.
using ActionKeyName = std::function<QString(const QString& action)>;

// The name of the action's default key ("defuse" is I), "?" for an unknown
// action: what the texts show while no bindings are handed in.
[[nodiscard]] QString default_action_key_name(const QString& action);

} // namespace map
