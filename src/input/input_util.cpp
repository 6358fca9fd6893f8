#include "input/input_util.h"

#include "input/input_action_map.h"
#include "input/physical_key.h"

namespace input {

QString InputUtil::get_action_key_name(const InputActionMap& map, const QString& action_name) {
    const QString unknown = QStringLiteral("?");
    if (action_name.isEmpty() || !map.has_action(action_name)) {
        return unknown;
    }
    for (const InputEvent& event : map.action_get_events(action_name)) {
        if (!event.is_key()) {
            continue;
        }
        QString name = key_display_name(event.physical_keycode);
        if (name.isEmpty()) {
            name = key_display_name(event.logical_keycode);
        }
        if (!name.isEmpty()) {
            return name;
        }
    }
    return unknown;
}

} // namespace input
