/*
 * Checks the text shown to a player for the key of an action. The key name is the first one found
 * among the action's inputs in their order, or "?" when there is none. The key label agrees with
 * it except for an action that exists without a key, which it calls unbound. Each test builds its
 * own map, so nothing carries over between them.
 */
#include "input/input_util.h"

#include "input/action_names.h"
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "input/physical_key.h"

#include <gtest/gtest.h>

namespace {

using input::InputActionMap;
using input::InputEvent;
using input::InputUtil;

// move_up has W before Up, so the expected "W" depends on the order in which the defaults are
// added.
TEST(InputUtil, EachDefaultActionIsNamedByItsFirstDefaultKey) {
    InputActionMap map;
    input::add_default_actions(map);
    struct Row {
        const char* action;
        const char* name;
    };
    const Row rows[] = {
        {"move_up", "W"},           {"move_down", "S"}, {"move_left", "A"},
        {"move_right", "D"},        {"oath", "J"},      {"suspicion", "K"},
        {"place_bomb", "U"},        {"defuse", "I"},    {"cycle_target_prev", "O"},
        {"cycle_target_next", "L"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InputUtil::get_action_key_name(map, QString::fromLatin1(row.action)),
                  QString::fromLatin1(row.name))
            << row.action;
    }
}

// The mouse button and the unknown key come first but have no key name, so they are passed over.
// Space is third and wins over J, which is fourth. A logical key counts as well as a physical one.
TEST(InputUtil, TheFirstKeyWithANameWins) {
    InputActionMap map;
    map.add_action("oath");
    map.action_add_event("oath", InputEvent::mouse(Qt::LeftButton));
    map.action_add_event("oath", InputEvent::physical_key(Qt::Key_unknown));
    map.action_add_event("oath", InputEvent::logical_key(Qt::Key_Space));
    map.action_add_event("oath", InputEvent::physical_key(Qt::Key_J));
    EXPECT_EQ(InputUtil::get_action_key_name(map, "oath"), input::key_display_name(Qt::Key_Space));
    EXPECT_EQ(InputUtil::get_action_key_name(map, "oath"), QStringLiteral("Space"));

    map.action_erase_event("oath", InputEvent::logical_key(Qt::Key_Space));
    // With Space gone the search goes on to J, so the name follows the current inputs.
    EXPECT_EQ(InputUtil::get_action_key_name(map, "oath"), QStringLiteral("J"));
}

// The default actions are not added here, so "oath" is a name the map lacks. All four rows give
// the same "?", which means this name cannot tell an unknown action from an unbound one.
TEST(InputUtil, AQuestionMarkWhenNoKeyNamesTheAction) {
    InputActionMap map;
    map.add_action("mouse_only");
    map.action_add_event("mouse_only", InputEvent::mouse(Qt::RightButton));
    map.add_action("empty");
    struct Row {
        const char* what;
        QString action;
    };
    const Row rows[] = {
        {"empty name", QString()},
        {"action the map lacks", QStringLiteral("oath")},
        {"no key inputs", QStringLiteral("mouse_only")},
        {"no inputs at all", QStringLiteral("empty")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InputUtil::get_action_key_name(map, row.action), QStringLiteral("?")) << row.what;
    }
}

// The label separates these two cases: an action in the map without a key is unbound, while an
// empty or unknown name still gives "?".
TEST(InputUtil, TheKeyLabelSaysUnboundForAnActionWithoutAKey) {
    InputActionMap map;
    map.add_action("mouse_only");
    map.action_add_event("mouse_only", InputEvent::mouse(Qt::RightButton));
    map.add_action("empty");
    map.add_action("oath");
    map.action_add_event("oath", InputEvent::physical_key(Qt::Key_J));
    struct Row {
        const char* what;
        QString action;
        QString label;
    };
    const Row rows[] = {
        {"a named key", QStringLiteral("oath"), QStringLiteral("J")},
        {"no key inputs", QStringLiteral("mouse_only"), QStringLiteral("未绑定")},
        {"no inputs at all", QStringLiteral("empty"), QStringLiteral("未绑定")},
        // Nothing to bind there: the key is unknown, not missing.
        {"empty name", QString(), QStringLiteral("?")},
        {"action the map lacks", QStringLiteral("defuse"), QStringLiteral("?")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InputUtil::get_action_key_label(map, row.action), row.label) << row.what;
    }
}

} // namespace
