#pragma once

#include <QString>

namespace input {

class InputActionMap;

// Key names for texts that tell the player which key to press.
class InputUtil {
public:
    // The display name of the first of the action's keys that has one: its
    // physical key's name, else the name of the key it produces. "?" for an
    // empty name, an action the map lacks, or one without a named key.
    [[nodiscard]] static QString get_action_key_name(const InputActionMap& map,
                                                     const QString& action_name);
};

} // namespace input
