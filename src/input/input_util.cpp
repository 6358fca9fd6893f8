/*
 * Turns an action's inputs into a key name for the player by taking the first key that has a
 * display name. Both public methods share that search and differ only in the text for a known
 * action without a named key.
 */
#include "input/input_util.h"

#include "input/input_action_map.h"
#include "input/physical_key.h"

#include <optional>

namespace input {

namespace {

const QString UNKNOWN_KEY_NAME = QStringLiteral("?");

// The display name of the first of the action's keys that has one.
std::optional<QString> first_key_name(const InputActionMap& map, const QString& action_name) {
    for (const InputEvent& event : map.action_get_events(action_name)) {
        // Mouse buttons are passed over, so an action bound only to them ends up with the fallback
        // text.
        if (!event.is_key()) {
            continue;
        }
        QString name = key_display_name(event.physical_keycode);
        // Both codes of one input are tried before the next input, so list order outranks a
        // physical name further on.
        if (name.isEmpty()) {
            name = key_display_name(event.logical_keycode);
        }
        if (!name.isEmpty()) {
            return name;
        }
    }
    return std::nullopt;
}

} // namespace

QString InputUtil::get_action_key_name(const InputActionMap& map, const QString& action_name) {
    if (action_name.isEmpty() || !map.has_action(action_name)) {
        return UNKNOWN_KEY_NAME;
    }
    return first_key_name(map, action_name).value_or(UNKNOWN_KEY_NAME);
}

QString InputUtil::get_action_key_label(const InputActionMap& map, const QString& action_name) {
    if (action_name.isEmpty() || !map.has_action(action_name)) {
        return UNKNOWN_KEY_NAME;
    }
    return first_key_name(map, action_name).value_or(QString::fromUtf8(UNBOUND_KEY_NAME));
}

} // namespace input
