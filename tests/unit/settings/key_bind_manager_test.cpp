/*
 * Checks how key and gamepad bindings behave within one run of the client and after a restart,
 * using a real keybinds.cfg in a temporary folder. A ClientRun fills an action map with defaults
 * and then builds a manager over the folder; a second ClientRun on the same folder plays the
 * restart. Tests change bindings through the manager, then compare the map's events, the actions a
 * simulated key press holds and the values stored in the file. The rule behind most of them is
 * that a key or button belongs to at most one action, whatever the order of rebindings or the
 * contents of the file. Since a manager reads the file when it is made, a test that prepares the
 * file must write it before starting the run.
 */
#include "settings/key_bind_manager.h"

#include "input/action_names.h"
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "input/input_util.h"
#include "input/physical_key.h"

#include "../input/input_event_printer.h"
#include "file_io.h"
#include "recording_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using input::InputActionMap;
using input::InputEvent;
using settings::ConfigError;
using settings::KeyBindManager;

// Lists compare by order as well as content, so the keys must be given in the order the action
// holds them: move_up is W then Up, and the reverse would not match.
QList<InputEvent> keys(std::initializer_list<int> codes) {
    QList<InputEvent> events;
    for (const int code : codes) {
        events.append(InputEvent::physical_key(code));
    }
    return events;
}

// One run of the client: a fresh action map with its default actions and a
// manager over the data folder, as main() makes them.
struct ClientRun {
    // The defaults go into the map before the manager is made, because the manager takes what it
    // finds there as the defaults and then lays the stored bindings over them.
    explicit ClientRun(const QString& data_dir, bool with_defaults = true) {
        if (with_defaults) {
            input::add_default_actions(map);
        }
        // Key events sent to any object pass the application's event filters first, which is how
        // the map sees presses that are addressed to the plain receiver below.
        map.install_application_filter();
        manager = std::make_unique<KeyBindManager>(map, data_dir);
    }
    [[nodiscard]] QList<InputEvent> events(const char* action) const {
        return map.action_get_events(QString::fromLatin1(action));
    }
    [[nodiscard]] QString name(const char* action) const {
        return input::InputUtil::get_action_key_name(map, QString::fromLatin1(action));
    }
    // Holds a key down as the keyboard would, and tells which actions it holds.
    [[nodiscard]] std::vector<QString> actions_held_by(int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&receiver, &down);
        std::vector<QString> held;
        for (const QString& action : map.get_actions()) {
            if (map.is_action_pressed(action)) {
                held.push_back(action);
            }
        }
        // The key is let go before returning, so that a later call does not find actions still
        // held by this one.
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&receiver, &up);
        return held;
    }

    QObject receiver;
    InputActionMap map;
    // Declared after the map, so it is destroyed before the map it was given.
    std::unique_ptr<KeyBindManager> manager;
};

class KeyBindManagerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    // Without an argument the run uses the fixture's own folder, so two calls in one test act as
    // two starts of the same client.
    [[nodiscard]] std::unique_ptr<ClientRun> start(const QString& data_dir = {}) {
        return std::make_unique<ClientRun>(data_dir.isEmpty() ? _dir.path() : data_dir);
    }
    [[nodiscard]] QString config_file() const { return _dir.filePath("keybinds.cfg"); }
    // Loads the file afresh on each call, so it shows what was written and not what a manager
    // remembers. A file that is missing or cannot be parsed fails the test here, so call it only
    // after something was saved.
    [[nodiscard]] settings::ConfigStore stored_file() const {
        settings::ConfigStore store;
        EXPECT_EQ(store.load_file(config_file()), ConfigError::none);
        return store;
    }
    // A key that is absent or holds no integer gives an empty optional, which never equals a
    // number. That keeps a stored 0, meaning the defaults, apart from no entry at all.
    [[nodiscard]] std::optional<std::int64_t> stored(const char* action) const {
        return stored_file().integer("keybinds", QString::fromLatin1(action));
    }

    QTemporaryDir _dir;
};

TEST_F(KeyBindManagerTest, FirstStartKeepsEveryDefaultAndWritesNothing) {
    auto run = start();
    for (const char* action : input::ACTIONS) {
        const QString name = QString::fromLatin1(action);
        EXPECT_FALSE(run->manager->default_events(name).isEmpty()) << action;
        EXPECT_EQ(run->manager->default_events(name), run->map.action_get_events(name)) << action;
    }
    EXPECT_EQ(run->events("move_up"), keys({Qt::Key_W, Qt::Key_Up}));
    // With several keys the name shown is that of the first one: move_up holds W and Up and shows
    // W.
    EXPECT_EQ(run->name("move_up"), QStringLiteral("W"));
    EXPECT_EQ(run->name("cycle_target_next"), QStringLiteral("L"));
    EXPECT_FALSE(QFile::exists(config_file()));
}

TEST_F(KeyBindManagerTest, ABindingHoldsAtOnceAndAcrossRestarts) {
    {
        // The block ends this run before the next one starts, so the binding can only reach the
        // second run through the file.
        auto run = start();
        std::vector<QString> announced;
        QObject::connect(run->manager.get(), &KeyBindManager::action_key_changed,
                         [&](const QString& action) { announced.push_back(action); });
        EXPECT_EQ(run->manager->set_action_key("oath", Qt::Key_P), ConfigError::none);
        EXPECT_EQ(run->events("oath"), keys({Qt::Key_P}));
        // Pressing the key checks the whole path from event to action, which the list of events
        // alone would not show.
        EXPECT_EQ(run->actions_held_by(Qt::Key_P), std::vector<QString>{"oath"});
        EXPECT_TRUE(run->actions_held_by(Qt::Key_J).empty());
        EXPECT_EQ(run->name("oath"), QStringLiteral("P"));
        EXPECT_EQ(announced, std::vector<QString>{"oath"});
    }
    EXPECT_EQ(stored("oath"), std::int64_t{Qt::Key_P});

    auto next_run = start();
    EXPECT_EQ(next_run->events("oath"), keys({Qt::Key_P}));
    EXPECT_EQ(next_run->name("oath"), QStringLiteral("P"));
    EXPECT_EQ(next_run->manager->default_events("oath"), keys({Qt::Key_J}))
        << "the defaults are the map's, not the saved binding";
    // The neighbour of the rebound action has no entry in the file and simply keeps its default.
    EXPECT_EQ(next_run->events("suspicion"), keys({Qt::Key_K}));
}

// A taken key stays with the action that took it after a restart too: the
// action that lost it is stored as using its defaults, and the defaults it
// gets back at every start leave out the keys other actions chose. (Before,
// a restart gave the loser all its defaults, and the key pressed both.)
TEST_F(KeyBindManagerTest, ATakenKeyLeavesItsActionNowAndAfterARestart) {
    {
        auto run = start();
        std::vector<QString> announced;
        QObject::connect(run->manager.get(), &KeyBindManager::action_key_changed,
                         [&](const QString& action) { announced.push_back(action); });
        // Up is the second default key of move_up.
        EXPECT_EQ(run->manager->set_action_key("place_bomb", Qt::Key_Up), ConfigError::none);
        EXPECT_EQ(run->events("move_up"), keys({Qt::Key_W}));
        EXPECT_EQ(run->events("place_bomb"), keys({Qt::Key_Up}));
        EXPECT_EQ(run->actions_held_by(Qt::Key_Up), std::vector<QString>{"place_bomb"});
        EXPECT_EQ(run->actions_held_by(Qt::Key_U), std::vector<QString>{})
            << "the bound action keeps only its new key";
        // The loser is announced before the taker, so a listener hears of both rows that changed,
        // in this order.
        EXPECT_EQ(announced, (std::vector<QString>{"move_up", "place_bomb"}));
    }
    // The stored 0 stands for the defaults less any key taken by others. At the next start Up is
    // held back for place_bomb, and move_up gets W alone.
    EXPECT_EQ(stored("move_up"), std::int64_t{0});
    EXPECT_EQ(stored("place_bomb"), std::int64_t{Qt::Key_Up});
    // Only the two actions touched by the rebinding are written; the others stay absent from the
    // file.
    EXPECT_FALSE(stored_file().has_key("keybinds", "oath"));

    auto next_run = start();
    EXPECT_EQ(next_run->events("move_up"), keys({Qt::Key_W}));
    EXPECT_EQ(next_run->actions_held_by(Qt::Key_Up), std::vector<QString>{"place_bomb"});
}

// Which actions each key presses after a sequence of rebindings, in the run
// and after a restart.
struct RebindingCase {
    const char* name;
    std::vector<std::pair<const char*, int>> rebindings;
    // Each entry pairs a key with the complete list of actions it must press; an empty list means
    // that the key presses nothing.
    std::vector<std::pair<int, std::vector<QString>>> presses;
    // Actions left without any key.
    std::vector<QString> unbound;
};

void PrintTo(const RebindingCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyBindRebindings : public KeyBindManagerTest,
                          public testing::WithParamInterface<RebindingCase> {
protected:
    // Shared by both halves of the test, so the run and the restart are held to exactly the same
    // expectations; the second argument only tells them apart in a failure message.
    static void expect_case(ClientRun& run, const char* when) {
        for (const auto& [key, actions] : GetParam().presses) {
            EXPECT_EQ(run.actions_held_by(key), actions)
                << when << ": key " << input::key_display_name(key).toStdString();
        }
        // Goes over all actions and not just those in the case, so an action that loses its last
        // key without being listed as unbound fails as well.
        for (const char* action : input::ACTIONS) {
            const QString name = QString::fromLatin1(action);
            const bool unbound =
                std::ranges::find(GetParam().unbound, name) != GetParam().unbound.end();
            EXPECT_EQ(run.events(action).isEmpty(), unbound) << when << ": " << action;
            if (unbound) {
                // An action without keys still needs something to show, and that is a question
                // mark.
                EXPECT_EQ(run.name(action), QStringLiteral("?")) << when << ": " << action;
            }
        }
    }
};

// Each rebinding is applied in turn to the same run, since the result depends on what earlier
// steps took. The restart sees only the final state in the file and must arrive at the same keys.
TEST_P(KeyBindRebindings, AKeyPressesAtMostOneActionInTheRunAndAfterARestart) {
    {
        auto run = start();
        for (const auto& [action, key] : GetParam().rebindings) {
            ASSERT_EQ(run->manager->set_action_key(QString::fromLatin1(action), key),
                      ConfigError::none);
        }
        expect_case(*run, "in the run");
    }
    auto next_run = start();
    expect_case(*next_run, "after a restart");
}

// In chain_of_takings K and U press nothing at the end: suspicion holds only L and place_bomb only
// J, because a chosen key replaces all the defaults of its action. The oath loses L and cannot
// fall back to J, which place_bomb still holds. In freed_default_comes_back J is released when
// place_bomb moves on to G, so the oath gets it back without being bound.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyBindRebindings,
    testing::Values(
        // The oath's only default goes to the bombs: the oath is left unbound.
        RebindingCase{"default_key_taken",
                      {{"place_bomb", Qt::Key_J}},
                      {{Qt::Key_J, {"place_bomb"}}, {Qt::Key_U, {}}},
                      {"oath"}},
        // The oath then takes L from the next target and loses it to
        // suspicion: neither gets J or L back, each key presses one action.
        RebindingCase{"chain_of_takings",
                      {{"place_bomb", Qt::Key_J}, {"oath", Qt::Key_L}, {"suspicion", Qt::Key_L}},
                      {{Qt::Key_J, {"place_bomb"}},
                       {Qt::Key_L, {"suspicion"}},
                       {Qt::Key_K, {}},
                       {Qt::Key_U, {}}},
                      {"oath", "cycle_target_next"}},
        // A default key that comes free goes back to its action at once.
        RebindingCase{"freed_default_comes_back",
                      {{"place_bomb", Qt::Key_J}, {"place_bomb", Qt::Key_G}},
                      {{Qt::Key_J, {"oath"}}, {Qt::Key_G, {"place_bomb"}}, {Qt::Key_U, {}}},
                      {}},
        // An action left without a key can be bound again.
        RebindingCase{"unbound_action_bound_again",
                      {{"place_bomb", Qt::Key_J}, {"oath", Qt::Key_P}},
                      {{Qt::Key_J, {"place_bomb"}}, {Qt::Key_P, {"oath"}}},
                      {}},
        // Both keys of a movement taken: it is unbound, the others keep theirs.
        RebindingCase{"both_move_keys_taken",
                      {{"oath", Qt::Key_W}, {"defuse", Qt::Key_Up}},
                      {{Qt::Key_W, {"oath"}}, {Qt::Key_Up, {"defuse"}}, {Qt::Key_S, {"move_down"}}},
                      {"move_up"}}),
    [](const testing::TestParamInfo<RebindingCase>& info) { return info.param.name; });

// The order that settles a tie is not the file's: in the second case suspicion is written first,
// yet the oath keeps 80, which is P, and suspicion falls back to K. In the third, 16777235 is the
// code of Up, so defuse takes it and move_up is left with W.
TEST_F(KeyBindManagerTest, EveryLoadGivesAKeyToOneActionWhateverTheFileSays) {
    const struct {
        const char* name;
        QByteArray file;
        std::vector<std::pair<const char*, QList<InputEvent>>> events;
    } cases[] = {
        // What an earlier version wrote after binding place_bomb to J: the
        // oath is stored as using its defaults, which J was.
        {"stored_default_without_its_key",
         "[keybinds]\noath = 0\nplace_bomb = 74\n",
         {{"oath", {}}, {"place_bomb", keys({Qt::Key_J})}}},
        // One key given to two actions by hand: the first in order keeps it,
        // the other has its defaults.
        {"one_key_for_two_actions",
         "[keybinds]\nsuspicion = 80\noath = 80\n",
         {{"oath", keys({Qt::Key_P})}, {"suspicion", keys({Qt::Key_K})}}},
        // A chosen key that is another action's second default.
        {"second_default_chosen",
         "[keybinds]\ndefuse = 16777235\n",
         {{"move_up", keys({Qt::Key_W})}, {"defuse", keys({Qt::Key_Up})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the file of the case before, and the run is made afterwards because the manager
        // reads the file at its start.
        write_all(config_file(), c.file);
        auto run = start();
        for (const auto& [action, events] : c.events) {
            EXPECT_EQ(run->events(action), events) << action;
        }
    }
}

TEST_F(KeyBindManagerTest, TheSameKeyBoundTwiceEndsWithTheSecondAction) {
    auto run = start();
    static_cast<void>(run->manager->set_action_key("oath", Qt::Key_P));
    // P passes from the oath to suspicion. The oath is not left empty: its default J is free, so
    // it returns there and is stored as 0.
    static_cast<void>(run->manager->set_action_key("suspicion", Qt::Key_P));
    EXPECT_EQ(run->events("oath"), keys({Qt::Key_J}));
    EXPECT_EQ(run->events("suspicion"), keys({Qt::Key_P}));
    EXPECT_EQ(stored("oath"), std::int64_t{0});
    EXPECT_EQ(stored("suspicion"), std::int64_t{Qt::Key_P});
    EXPECT_EQ(run->actions_held_by(Qt::Key_P), std::vector<QString>{"suspicion"});
}

TEST_F(KeyBindManagerTest, BindingAKeyTheActionHoldsMakesItTheOnlyOne) {
    auto run = start();
    // Choosing W is a real change even though move_up already has it: the default pair W and Up
    // shrinks to W alone, and the choice is saved.
    static_cast<void>(run->manager->set_action_key("move_up", Qt::Key_W));
    EXPECT_EQ(run->events("move_up"), keys({Qt::Key_W}));
    EXPECT_EQ(run->name("move_up"), QStringLiteral("W"));
    EXPECT_EQ(stored("move_up"), std::int64_t{Qt::Key_W});
    EXPECT_TRUE(run->actions_held_by(Qt::Key_Up).empty());

    // Taking W away sends move_up back to its defaults without W.
    static_cast<void>(run->manager->set_action_key("oath", Qt::Key_W));
    // Up was dropped when W was chosen, but losing W cancels that choice. The action starts again
    // from its defaults W and Up, and only W is missing from them.
    EXPECT_EQ(run->events("move_up"), keys({Qt::Key_Up}));
    EXPECT_EQ(stored("move_up"), std::int64_t{0});
    EXPECT_EQ(run->name("move_up"), input::key_display_name(Qt::Key_Up));
    EXPECT_NE(run->name("move_up"), QStringLiteral("W"));
}

TEST_F(KeyBindManagerTest, OnlyKeysWithThatPlaceAreTakenAndTheOtherDefaultsStay) {
    // A map made by hand, since the oath needs three kinds of event here: a key by its place, a
    // mouse button and a key by what it produces.
    InputActionMap map;
    map.add_action("oath");
    map.action_add_event("oath", InputEvent::physical_key(Qt::Key_J));
    map.action_add_event("oath", InputEvent::mouse(Qt::RightButton));
    map.action_add_event("oath", InputEvent::logical_key(Qt::Key_Q));
    map.add_action("suspicion");
    map.action_add_event("suspicion", InputEvent::physical_key(Qt::Key_K));
    KeyBindManager manager(map, _dir.path());

    // A key named only by what it produces never matches a place.
    static_cast<void>(manager.set_action_key("suspicion", Qt::Key_Q));
    EXPECT_EQ(map.action_get_events("oath").size(), 3);
    EXPECT_FALSE(stored_file().has_key("keybinds", "oath"));

    // Losing J: the action keeps the rest of its defaults, the mouse button
    // and the key by layout, exactly as the next start gives them.
    static_cast<void>(manager.set_action_key("suspicion", Qt::Key_J));
    EXPECT_EQ(map.action_get_events("oath"),
              (QList<InputEvent>{InputEvent::mouse(Qt::RightButton),
                                 InputEvent::logical_key(Qt::Key_Q)}));
    EXPECT_EQ(stored("oath"), std::int64_t{0});
    // The defaults are kept apart from the map: the oath now holds two events, but its defaults
    // still count three, J among them. That is what lets a freed key return.
    EXPECT_EQ(manager.default_events("oath").size(), 3);
}

TEST_F(KeyBindManagerTest, ExactlyTheTwentyTwoKeysAreBlocked) {
    const int blocked[] = {Qt::Key_Escape,   Qt::Key_F1,     Qt::Key_F2,    Qt::Key_F3,
                           Qt::Key_F4,       Qt::Key_F5,     Qt::Key_F6,    Qt::Key_F7,
                           Qt::Key_F8,       Qt::Key_F9,     Qt::Key_F10,   Qt::Key_F11,
                           Qt::Key_F12,      Qt::Key_Home,   Qt::Key_End,   Qt::Key_Insert,
                           Qt::Key_Delete,   Qt::Key_Pause,  Qt::Key_Print, Qt::Key_ScrollLock,
                           Qt::Key_CapsLock, Qt::Key_NumLock};
    // Escape, F1 to F12 and nine others make 22. A failure prints the code in hexadecimal.
    for (const int key : blocked) {
        EXPECT_TRUE(KeyBindManager::is_key_blocked(key)) << std::hex << key;
    }
    // Chosen close to the blocked ones: F13 follows F12, PageUp sits beside Home and End, and the
    // keypad 7 carries a modifier bit in its code. The 0 is not blocked either; set_action_key
    // turns it down by a separate rule.
    const int allowed[] = {Qt::Key_W,      Qt::Key_Space,
                           Qt::Key_Shift,  Qt::Key_Control,
                           Qt::Key_Return, Qt::Key_Tab,
                           Qt::Key_F13,    Qt::Key_PageUp,
                           Qt::Key_Up,     Qt::Key_7 | static_cast<int>(Qt::KeypadModifier),
                           Qt::Key_Menu,   0};
    for (const int key : allowed) {
        EXPECT_FALSE(KeyBindManager::is_key_blocked(key)) << std::hex << key;
    }
}

// A refused call returns none, the same as a successful one, so the result does not tell a caller
// whether the binding took place. Only the map, the file and the signal show it.
TEST_F(KeyBindManagerTest, RefusedCallsChangeNothingAndWriteNothing) {
    auto run = start();
    std::vector<QString> announced;
    QObject::connect(run->manager.get(), &KeyBindManager::action_key_changed,
                     [&](const QString& action) { announced.push_back(action); });
    struct Row {
        const char* what;
        QString action;
        int key;
    };
    // The rows cover each ground for refusal: a blocked key, an action that cannot be bound, and a
    // code that is zero or negative. P is otherwise a good key, so the two rows using it fail for
    // their action alone.
    const Row rows[] = {
        {"blocked key", QStringLiteral("oath"), Qt::Key_Escape},
        {"blocked function key", QStringLiteral("oath"), Qt::Key_F5},
        {"action outside the ten", QStringLiteral("jump"), Qt::Key_P},
        {"empty action", QString(), Qt::Key_P},
        {"no key", QStringLiteral("oath"), 0},
        {"negative key", QStringLiteral("oath"), -3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(run->manager->set_action_key(row.action, row.key), ConfigError::none) << row.what;
        EXPECT_EQ(run->events("oath"), keys({Qt::Key_J})) << row.what;
    }
    // Not even an unchanged file may be written: the folder must look as it did before the first
    // start.
    EXPECT_FALSE(QFile::exists(config_file()));
    EXPECT_TRUE(announced.empty());
}

// Each value is judged by itself: eight lines leave their action with its defaults, while the
// ninth still binds move_down to P. Type counts as well as number, so neither the text \"80\" nor
// the real 80.0 is read as P. The large value is 2 to the power of 40, which does not fit in 32
// bits.
TEST_F(KeyBindManagerTest, ValuesThatAreNoBindableKeyLeaveTheDefaults) {
    write_all(config_file(), "[keybinds]\n"
                             "oath = 16777216\n"          // Escape
                             "suspicion = -5\n"           // negative
                             "place_bomb = \"80\"\n"      // a text
                             "defuse = 80.0\n"            // a real number
                             "cycle_target_prev = true\n" // yes/no
                             "cycle_target_next = 0\n"    // the defaults by choice
                             "move_up = 1099511627776\n"  // no key code is that large
                             "move_left = 16777264\n"     // F1
                             "move_down = 80\n");         // P: the one good binding
    auto run = start();
    EXPECT_EQ(run->events("oath"), keys({Qt::Key_J}));
    EXPECT_EQ(run->events("suspicion"), keys({Qt::Key_K}));
    EXPECT_EQ(run->events("place_bomb"), keys({Qt::Key_U}));
    EXPECT_EQ(run->events("defuse"), keys({Qt::Key_I}));
    EXPECT_EQ(run->events("cycle_target_prev"), keys({Qt::Key_O}));
    EXPECT_EQ(run->events("cycle_target_next"), keys({Qt::Key_L}));
    EXPECT_EQ(run->events("move_up"), keys({Qt::Key_W, Qt::Key_Up}));
    EXPECT_EQ(run->events("move_left"), keys({Qt::Key_A, Qt::Key_Left}));
    // A valid entry replaces both defaults, S and Down, while default_events goes on reporting
    // them.
    EXPECT_EQ(run->events("move_down"), keys({Qt::Key_P}));
    EXPECT_EQ(run->events("move_right"), keys({Qt::Key_D, Qt::Key_Right}));
    EXPECT_EQ(run->manager->default_events("move_down"), keys({Qt::Key_S, Qt::Key_Down}));
}

TEST_F(KeyBindManagerTest, AFileWithoutTheSectionLeavesTheDefaultsAndKeepsWhatElseItHolds) {
    // The same action name under another section must not be mistaken for a binding, even though
    // 80 would be a valid key.
    write_all(config_file(), "[other]\noath = 80\n");
    auto run = start();
    EXPECT_EQ(run->events("oath"), keys({Qt::Key_J}));
    static_cast<void>(run->manager->set_action_key("defuse", Qt::Key_P));
    // A save changes entries in what was loaded and does not start from an empty file, so foreign
    // sections survive it.
    EXPECT_EQ(stored_file().integer("other", "oath"), std::int64_t{80});
    EXPECT_EQ(stored("defuse"), std::int64_t{Qt::Key_P});
}

TEST_F(KeyBindManagerTest, AnUnreadableFileLeavesTheDefaultsAndIsKeptAsideAtTheFirstSave) {
    // Broken in several ways: the section header is not closed, there are two equals signs, and
    // the last two bytes are not valid UTF-8.
    const QByteArray corrupt = "[keybinds\noath = = 80\n\xff\xfe";
    write_all(config_file(), corrupt);
    auto run = start();
    for (const char* action : input::ACTIONS) {
        EXPECT_EQ(run->events(action), run->manager->default_events(QString::fromLatin1(action)));
    }
    EXPECT_EQ(read_all(config_file()), corrupt) << "starting changes nothing on disk";

    // The save has to replace a file that could not be read, so the old bytes are first put in the
    // .bak file, unchanged, and the new binding then goes into a good file.
    EXPECT_EQ(run->manager->set_action_key("oath", Qt::Key_P), ConfigError::none);
    EXPECT_EQ(read_all(_dir.filePath("keybinds.cfg.bak")), corrupt);
    EXPECT_EQ(stored("oath"), std::int64_t{Qt::Key_P});
}

// The file binds defuse to P, but the map has no such action. Loading must not add it, and the
// oath, which the map does have, keeps its J.
TEST_F(KeyBindManagerTest, AnActionTheMapLacksHasNoDefaultsAndNoKeyName) {
    InputActionMap map;
    map.add_action("oath");
    map.action_add_event("oath", InputEvent::physical_key(Qt::Key_J));
    write_all(config_file(), "[keybinds]\ndefuse = 80\n");
    KeyBindManager manager(map, _dir.path());
    EXPECT_TRUE(manager.default_events("defuse").isEmpty());
    EXPECT_FALSE(map.has_action("defuse"));
    EXPECT_EQ(input::InputUtil::get_action_key_name(map, "defuse"), QStringLiteral("?"));
    EXPECT_EQ(map.action_get_events("oath"), keys({Qt::Key_J}));
}

// After loading, the oath holds P and suspicion has fallen back to K, although the file still says
// 80 for both. Binding defuse to P must therefore clear the stored 80 of suspicion as well as that
// of the oath; if it stayed, two actions would claim P at the next start.
TEST_F(KeyBindManagerTest, BindingAKeyAFileGaveToTwoActionsLeavesItWithTheNewOne) {
    write_all(config_file(), "[keybinds]\noath = 80\nsuspicion = 80\n");
    auto run = start();
    ASSERT_EQ(run->manager->set_action_key("defuse", Qt::Key_P), ConfigError::none);
    EXPECT_EQ(run->actions_held_by(Qt::Key_P), std::vector<QString>{"defuse"});
    EXPECT_EQ(run->events("oath"), keys({Qt::Key_J}));
    EXPECT_EQ(run->events("suspicion"), keys({Qt::Key_K}));
    EXPECT_EQ(stored("suspicion"), std::int64_t{0});
    auto next_run = start();
    EXPECT_EQ(next_run->actions_held_by(Qt::Key_P), std::vector<QString>{"defuse"});
}

class UnwritableDataDir : public KeyBindManagerTest,
                          public testing::WithParamInterface<const char*> {
protected:
    // A data folder where keybinds.cfg cannot be written.
    [[nodiscard]] QString unwritable_data_dir() {
        // Turned into a QByteArray so that the comparisons below look at the text and not at the
        // pointer.
        const QByteArray way(GetParam());
        if (way == "read_only_folder") {
            const QString dir = _dir.filePath("data");
            EXPECT_TRUE(QDir().mkpath(dir));
            // Read and execute still let the folder be listed and entered, but without write
            // permission no file can be created in it.
            EXPECT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
            return dir;
        }
        if (way == "target_is_folder") {
            // A folder already bears the name keybinds.cfg, so no file can take its place.
            EXPECT_TRUE(QDir(_dir.path()).mkpath("data/keybinds.cfg"));
            return _dir.filePath("data");
        }
        // Reached for any other parameter, here file_in_the_way. An ordinary file stands where a
        // parent folder is needed, so the data folder itself cannot be made.
        write_all(_dir.filePath("blocker"), "x");
        return _dir.filePath("blocker/data");
    }
};

TEST_P(UnwritableDataDir, TheBindingHoldsForThisRunAndTheFailureIsClear) {
    if (QByteArray(GetParam()) == "read_only_folder" && ::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser; the other ways cover it";
    }
    const QString data_dir = unwritable_data_dir();
    ClientRun run(data_dir);
    std::vector<int> failures;
    QObject::connect(run.manager.get(), &KeyBindManager::save_failed,
                     [&](int code) { failures.push_back(code); });

    // Made after the run has started, so the comparison concerns what the binding logs and not
    // anything from the start.
    const test_support::RecordingLog log;
    const ConfigError result = run.manager->set_action_key("oath", Qt::Key_P);
    // The three ways fail at different points, but the caller gets the same error for each.
    EXPECT_EQ(result, ConfigError::cannot_write);
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("保存按键设置失败: %1")
                                          .arg(settings::error_code(ConfigError::cannot_write)),
                                      QStringLiteral("[设置] ") + settings::save_failure_sentence(
                                                                      ConfigError::cannot_write)}));
    // P belonged to no other action, so this binding has one step and one failure to report.
    EXPECT_EQ(failures, std::vector<int>{settings::error_code(ConfigError::cannot_write)});

    EXPECT_EQ(run.events("oath"), keys({Qt::Key_P}));
    EXPECT_EQ(run.actions_held_by(Qt::Key_P), std::vector<QString>{"oath"});
    EXPECT_EQ(run.name("oath"), QStringLiteral("P"));

    // The first run is still alive and holds P in memory; the new one goes by the disk and gets
    // the default J.
    ClientRun next_run(data_dir);
    EXPECT_EQ(next_run.events("oath"), keys({Qt::Key_J})) << "the binding was never written";
    // One of the ways took write permission from the folder, and it is given back before the
    // fixture clears up. The result is not checked, because with file_in_the_way there is no such
    // folder.
    QFile::setPermissions(data_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// These words must match the comparisons in unwritable_data_dir, where one it does not know ends
// up as the file in the way. No name generator is given, so the tests are numbered.
INSTANTIATE_TEST_SUITE_P(Ways, UnwritableDataDir,
                         testing::Values("read_only_folder", "target_is_folder",
                                         "file_in_the_way"));

// The folder need not exist and the map may be empty: the path is only the folder joined with the
// file name.
TEST(KeyBindManagerPaths, FileLivesInTheGivenFolder) {
    InputActionMap map;
    const KeyBindManager manager(map, QStringLiteral("/some/folder"));
    EXPECT_EQ(manager.config_path(), QStringLiteral("/some/folder/keybinds.cfg"));
}

} // namespace

namespace {

using input::PadButton;

class PadBindingStore : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }
    [[nodiscard]] std::unique_ptr<ClientRun> start() {
        return std::make_unique<ClientRun>(_dir.path());
    }
    // To be called before start(), since the stored buttons are read when the manager is made.
    void write_file(const QByteArray& bytes) {
        write_all(QDir(_dir.path()).filePath(QStringLiteral("keybinds.cfg")), bytes);
    }
    QTemporaryDir _dir;
};

// A button taken from an action leaves it without one, in this run and the
// next, until the player gives it another; the keys are untouched.
TEST_F(PadBindingStore, AButtonPressesOneActionInTheRunAndAfterARestart) {
    {
        auto run = start();
        // With no file yet, the buttons are the built-in defaults, among them A for the oath and X
        // for place_bomb.
        EXPECT_EQ(run->manager->pad_bindings(), input::PadBindings::defaults());
        ASSERT_EQ(run->manager->set_action_pad_button(QStringLiteral("place_bomb"), PadButton::a),
                  ConfigError::none);
        EXPECT_EQ(run->manager->pad_bindings().action_of(PadButton::a),
                  QStringLiteral("place_bomb"));
        EXPECT_FALSE(run->manager->pad_bindings().button_of(QStringLiteral("oath")).has_value());
        // An action has one button at a time, so taking A gives up X. Nothing else moves into the
        // free button.
        EXPECT_TRUE(run->manager->pad_bindings().action_of(PadButton::x).isEmpty());
        // Keys and buttons are separate sets: losing its button A leaves the oath's key J as it
        // was.
        EXPECT_EQ(run->name("oath"), QStringLiteral("J"));
    }
    auto next = start();
    const input::PadBindings& bound = next->manager->pad_bindings();
    EXPECT_EQ(bound.action_of(PadButton::a), QStringLiteral("place_bomb"));
    EXPECT_FALSE(bound.button_of(QStringLiteral("oath")).has_value());
    // Start is stored for the oath while place_bomb keeps A, so an action left without a button
    // can be given one in a later run.
    ASSERT_EQ(next->manager->set_action_pad_button(QStringLiteral("oath"), PadButton::start),
              ConfigError::none);
    EXPECT_EQ(next->manager->pad_bindings().button_of(QStringLiteral("oath")), PadButton::start);
}

TEST_F(PadBindingStore, DamagedOrDoubledButtonsFallBackWithoutSharing) {
    // Both oath and place_bomb ask for 2, which is X. The oath comes first and keeps it, and
    // place_bomb, whose default is that same X, ends with none. The other three hold a number that
    // is no button, a text and a negative number, so they get their defaults Y, B and the upper
    // direction.
    write_file("[gamepad]\noath = 2\nplace_bomb = 2\nsuspicion = 99\ndefuse = \"1\"\n"
               "move_up = -7\n");
    auto run = start();
    const input::PadBindings& bound = run->manager->pad_bindings();
    EXPECT_EQ(bound.button_of(QStringLiteral("oath")), PadButton::x) << "first in order keeps it";
    EXPECT_FALSE(bound.button_of(QStringLiteral("place_bomb")).has_value())
        << "its default X is taken";
    EXPECT_EQ(bound.button_of(QStringLiteral("suspicion")), PadButton::y);
    EXPECT_EQ(bound.button_of(QStringLiteral("defuse")), PadButton::b);
    EXPECT_EQ(bound.button_of(QStringLiteral("move_up")), PadButton::dpad_up);
    // By choosing X the oath gave up A, and place_bomb is not moved there to make up for its loss.
    EXPECT_TRUE(bound.action_of(PadButton::a).isEmpty()) << "oath's default A stays free";
}

} // namespace
