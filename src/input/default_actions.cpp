/*
 * Fills an action map from one constant table, adding each action and then its default keys.
 */
#include "input/default_actions.h"

#include "input/action_names.h"
#include "input/input_action_map.h"

#include <QString>

#include <array>

namespace input {

void add_default_actions(InputActionMap& map) {
    struct Default {
        const char* action;
        std::array<Qt::Key, 2> keys; // Key_unknown fills a free place
    };
    // A new action gets default keys only through a row of its own here.
    static constexpr Default DEFAULTS[] = {
        {MOVE_UP, {Qt::Key_W, Qt::Key_Up}},
        {MOVE_DOWN, {Qt::Key_S, Qt::Key_Down}},
        {MOVE_LEFT, {Qt::Key_A, Qt::Key_Left}},
        {MOVE_RIGHT, {Qt::Key_D, Qt::Key_Right}},
        {OATH, {Qt::Key_J, Qt::Key_unknown}},
        {SUSPICION, {Qt::Key_K, Qt::Key_unknown}},
        {PLACE_BOMB, {Qt::Key_U, Qt::Key_unknown}},
        {DEFUSE, {Qt::Key_I, Qt::Key_unknown}},
        {CYCLE_TARGET_PREV, {Qt::Key_O, Qt::Key_unknown}},
        {CYCLE_TARGET_NEXT, {Qt::Key_L, Qt::Key_unknown}},
    };
    for (const Default& entry : DEFAULTS) {
        const QString name = QString::fromLatin1(entry.action);
        // The action is added before its events, which are attached to it by name.
        map.add_action(name);
        for (const Qt::Key key : entry.keys) {
            // Skips the free place: move_up gets two events, for W and Up, but oath only one, for
            // J.
            if (key != Qt::Key_unknown) {
                map.action_add_event(name, InputEvent::physical_key(key));
            }
        }
    }
}

} // namespace input
