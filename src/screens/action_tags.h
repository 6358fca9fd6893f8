#pragma once

#include <QString>

#include <array>
#include <functional>

namespace screens {

// The ten actions whose keys texts name, in the order their tags are
// replaced.
inline constexpr std::array<const char*, 10> ACTION_NAMES = {
    "move_up",   "move_down",  "move_left", "move_right",        "oath",
    "suspicion", "place_bomb", "defuse",    "cycle_target_prev", "cycle_target_next"};

// Replaces every "[action]" tag of the ten actions in text by the action's
// key name in brackets ("[place_bomb]" becomes "[U]"), taking the actions in
// the order above. Other bracketed words stay as written.
[[nodiscard]] QString replace_action_tags(QString text,
                                          const std::function<QString(const QString&)>& key_name);

} // namespace screens
