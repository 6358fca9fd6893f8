#pragma once

#include <QString>

namespace input {

class InputActionMap;

// Key names for texts that tell the player which key to press.
class InputUtil {
public:
    // What the screens where the player looks keys up and sets them show for
    // an action that no key presses.
    static constexpr const char* UNBOUND_KEY_NAME = "未绑定";

    // The display name of the first of the action's keys that has one: its
    // physical key's name, else the name of the key it produces. "?" for an
    // empty name, an action the map lacks, or one without a named key.
    [[nodiscard]] static QString get_action_key_name(const InputActionMap& map,
                                                     const QString& action_name);
    // As get_action_key_name, but "未绑定" for an action of the map that has
    // no named key, so that the settings screen and the guide say plainly
    // that the action has no key (after its keys went to other actions) and
    // wants one.
    [[nodiscard]] static QString get_action_key_label(const InputActionMap& map,
                                                      const QString& action_name);
};

} // namespace input
