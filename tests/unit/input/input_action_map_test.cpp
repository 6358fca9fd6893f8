/*
 * Checks how an InputActionMap turns Qt key, mouse and focus events into held actions, and how the
 * inputs of an action are edited. The fixture fills the map with the default actions and installs
 * it as a filter on the application, so an event sent to the window or to the application passes
 * the map on its way. sendEvent returns after delivery, so a test can ask for the pressed actions
 * on the next line without running an event loop.
 */
#include "input/input_action_map.h"

#include "input/action_names.h"
#include "input/default_actions.h"

#include "input_event_printer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

using input::InputActionMap;
using input::InputEvent;

// X11 key codes of keys used below: the evdev code plus 8.
constexpr quint32 X11_W = 25;
// The evdev code of A is 30, so 30 + 8 = 38; in the same way Z is 44 + 8 = 52 and the digit 1 is 2
// + 8 = 10.
constexpr quint32 X11_A = 38;
constexpr quint32 X11_Z = 52;
constexpr quint32 X11_1 = 10;

// A map with the default actions that watches the application's events, and
// a window the key events are sent to as the platform would.
class InputActionMapTest : public testing::Test {
protected:
    void SetUp() override {
        input::add_default_actions(_map);
        _map.install_application_filter();
    }

    // A scan code of 0 means the event carries none, which leaves the map only the produced key to
    // go by. Tests about the place of a key pass a real code. The repeat flag marks the event as
    // made by a key being held down.
    void send_key(QEvent::Type type, int key, quint32 scan_code = 0, bool repeat = false,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers, scan_code, 0, 0, QString(), repeat);
        QCoreApplication::sendEvent(&_window, &event);
    }
    void press(int key, quint32 scan_code = 0) { send_key(QEvent::KeyPress, key, scan_code); }
    void release(int key, quint32 scan_code = 0) { send_key(QEvent::KeyRelease, key, scan_code); }

    // The result follows the order of get_actions(), not the order of the presses, so expected
    // lists are written in the order of the default actions. Comparing the whole list also shows
    // that no other action is pressed.
    [[nodiscard]] std::vector<QString> pressed_actions() const {
        std::vector<QString> pressed;
        for (const QString& action : _map.get_actions()) {
            if (_map.is_action_pressed(action)) {
                pressed.push_back(action);
            }
        }
        return pressed;
    }

    // A QWindow needs a QGuiApplication, so the test program has to create one before this fixture
    // is built.
    QWindow _window;
    InputActionMap _map;
};

// Builds physical key inputs in the given order, which matters because the lists are compared
// element by element.
std::vector<InputEvent> keys(std::initializer_list<Qt::Key> codes) {
    std::vector<InputEvent> events;
    for (const Qt::Key code : codes) {
        events.push_back(InputEvent::physical_key(code));
    }
    return events;
}

// The rows fix three orders at once: the inputs within an action, the actions in the map and the
// names in input::ACTIONS. Adding, removing or moving a default action means changing all of them
// together.
TEST_F(InputActionMapTest, TheTenActionsHaveTheirDefaultKeysInOrder) {
    struct Row {
        const char* action;
        std::vector<InputEvent> events;
    };
    const std::vector<Row> rows = {
        {"move_up", keys({Qt::Key_W, Qt::Key_Up})},
        {"move_down", keys({Qt::Key_S, Qt::Key_Down})},
        {"move_left", keys({Qt::Key_A, Qt::Key_Left})},
        {"move_right", keys({Qt::Key_D, Qt::Key_Right})},
        {"oath", keys({Qt::Key_J})},
        {"suspicion", keys({Qt::Key_K})},
        {"place_bomb", keys({Qt::Key_U})},
        {"defuse", keys({Qt::Key_I})},
        {"cycle_target_prev", keys({Qt::Key_O})},
        {"cycle_target_next", keys({Qt::Key_L})},
    };
    QStringList expected_order;
    for (const Row& row : rows) {
        expected_order.append(QString::fromLatin1(row.action));
        const QList<InputEvent> events = _map.action_get_events(QString::fromLatin1(row.action));
        // The QList is copied into a vector so that both sides of the comparison have the same
        // type.
        EXPECT_EQ(std::vector<InputEvent>(events.begin(), events.end()), row.events) << row.action;
    }
    EXPECT_EQ(_map.get_actions(), expected_order);
    QStringList names;
    for (const char* action : input::ACTIONS) {
        names.append(QString::fromLatin1(action));
    }
    EXPECT_EQ(names, expected_order);
}

// The rows share one map, so the check after the release also makes sure that the next row starts
// with nothing held. The events carry no scan code, so the key is found through the produced key.
TEST_F(InputActionMapTest, EachDefaultKeyHoldsExactlyItsActionUntilReleased) {
    struct Row {
        Qt::Key key;
        const char* action;
    };
    const Row rows[] = {
        {Qt::Key_W, "move_up"},
        {Qt::Key_Up, "move_up"},
        {Qt::Key_S, "move_down"},
        {Qt::Key_Down, "move_down"},
        {Qt::Key_A, "move_left"},
        {Qt::Key_Left, "move_left"},
        {Qt::Key_D, "move_right"},
        {Qt::Key_Right, "move_right"},
        {Qt::Key_J, "oath"},
        {Qt::Key_K, "suspicion"},
        {Qt::Key_U, "place_bomb"},
        {Qt::Key_I, "defuse"},
        {Qt::Key_O, "cycle_target_prev"},
        {Qt::Key_L, "cycle_target_next"},
    };
    for (const Row& row : rows) {
        press(row.key);
        EXPECT_EQ(pressed_actions(), std::vector<QString>{QString::fromLatin1(row.action)})
            << row.action;
        release(row.key);
        EXPECT_TRUE(pressed_actions().empty()) << row.action;
    }
}

// The scan code decides and the produced key is ignored when a code is known. In the first row 25
// - 8 = 17 is the evdev code of the W place, so move_up is held although the event names Z. In the
// last row 111 - 8 = 103 is the Up arrow.
TEST_F(InputActionMapTest, KeysAreTakenByTheirPlaceOnTheKeyboardWhateverTheLayout) {
    struct Row {
        const char* layout;
        quint32 scan_code;
        Qt::Key produced;
        const char* action;
    };
    const Row rows[] = {
        // AZERTY: the key where QWERTY has W produces Z, where it has A, Q.
        {"azerty", X11_W, Qt::Key_Z, "move_up"},
        {"azerty", X11_A, Qt::Key_Q, "move_left"},
        // Dvorak: the W place produces a comma, the A place still A.
        {"dvorak", X11_W, Qt::Key_Comma, "move_up"},
        {"dvorak", X11_A, Qt::Key_A, "move_left"},
        {"qwerty", 111, Qt::Key_Up, "move_up"},
    };
    for (const Row& row : rows) {
        press(row.produced, row.scan_code);
        EXPECT_EQ(pressed_actions(), std::vector<QString>{QString::fromLatin1(row.action)})
            << row.layout << " " << row.scan_code;
        release(row.produced, row.scan_code);
        EXPECT_TRUE(pressed_actions().empty()) << row.layout;
    }
    // On AZERTY the W key of the layout sits on the Z place: not move_up.
    press(Qt::Key_W, X11_Z);
    // Scan code 52 is the Z place, which no default action uses. Going by the produced key W would
    // wrongly hold move_up here.
    EXPECT_TRUE(pressed_actions().empty());
}

TEST_F(InputActionMapTest, ReleaseMatchesThePressByScanCodeEvenWhenTheProducedKeyChanged) {
    // The digit is added beside the default J, so oath is held through the new input alone in this
    // test.
    _map.action_add_event("oath", InputEvent::physical_key(Qt::Key_1));
    // Shift+1 produces "!" on the way down; Shift is let go first, so the
    // release names "1".
    send_key(QEvent::KeyPress, Qt::Key_Exclam, X11_1, false, Qt::ShiftModifier);
    EXPECT_TRUE(_map.is_action_pressed("oath"));
    // The press named Key_Exclam and this release names Key_1, but both carry scan code 10.
    // Matching on the produced key would not find the press, and oath would stay held.
    release(Qt::Key_1, X11_1);
    EXPECT_FALSE(_map.is_action_pressed("oath"));
}

TEST_F(InputActionMapTest, RepeatsOfAHeldKeyKeepItHeld) {
    press(Qt::Key_J, 44);
    send_key(QEvent::KeyRelease, Qt::Key_J, 44, true);
    send_key(QEvent::KeyPress, Qt::Key_J, 44, true);
    // The sequence ends with a repeated release on purpose: a map that took such a release for a
    // real one would show oath as let go at the check below. The real release that follows has no
    // repeat flag.
    send_key(QEvent::KeyRelease, Qt::Key_J, 44, true);
    EXPECT_TRUE(_map.is_action_pressed("oath"));
    release(Qt::Key_J, 44);
    EXPECT_FALSE(_map.is_action_pressed("oath"));
}

// move_up has both W and Up by default. Releasing one of them must not end the action while the
// other is down.
TEST_F(InputActionMapTest, AnActionStaysHeldWhileAnyOfItsKeysIs) {
    press(Qt::Key_W);
    press(Qt::Key_Up);
    release(Qt::Key_W);
    EXPECT_TRUE(_map.is_action_pressed("move_up"));
    release(Qt::Key_Up);
    EXPECT_FALSE(_map.is_action_pressed("move_up"));
}

TEST_F(InputActionMapTest, SeveralHeldKeysHoldSeveralActions) {
    press(Qt::Key_D);
    press(Qt::Key_W);
    press(Qt::Key_U);
    // The keys went down as D, W, U, but the list comes back in the order of the map's actions.
    EXPECT_EQ(pressed_actions(), (std::vector<QString>{"move_up", "move_right", "place_bomb"}));
}

// Three holds of different kinds are set up for each row: a key with a scan code, a key without
// one, and a press by call. Losing focus has to clear all three, because the releases may go to
// another window and never arrive.
TEST_F(InputActionMapTest, LosingFocusReleasesEveryHeldKeyAndPressedAction) {
    struct Row {
        const char* what;
        // Each row sends a single event, which shows that this event is enough by itself. The map
        // is passed in but these rows have no need of it.
        std::function<void(InputActionMap&, QWindow&)> lose_focus;
    };
    const std::vector<Row> rows = {
        {"the application becomes inactive",
         [](InputActionMap&, QWindow&) {
             QApplicationStateChangeEvent event(Qt::ApplicationInactive);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
         }},
        {"the application is hidden",
         [](InputActionMap&, QWindow&) {
             QApplicationStateChangeEvent event(Qt::ApplicationHidden);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
         }},
        {"the application is deactivated",
         [](InputActionMap&, QWindow&) {
             QEvent event(QEvent::ApplicationDeactivate);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
         }},
        {"a window loses the keyboard",
         [](InputActionMap&, QWindow& window) {
             QFocusEvent event(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(&window, &event);
         }},
    };
    for (const Row& row : rows) {
        press(Qt::Key_W, X11_W);
        press(Qt::Key_J);
        _map.action_press("place_bomb");
        // Without three held actions to begin with, the check for an empty list would pass and
        // prove nothing.
        ASSERT_EQ(pressed_actions().size(), 3u) << row.what;
        row.lose_focus(_map, _window);
        EXPECT_TRUE(pressed_actions().empty()) << row.what;
        // The key's release after focus returns finds nothing to release, and
        // a new press holds again.
        release(Qt::Key_W, X11_W);
        press(Qt::Key_J);
        EXPECT_EQ(pressed_actions(), std::vector<QString>{"oath"}) << row.what;
        // Leaves nothing held for the next row, which uses the same map.
        release(Qt::Key_J);
    }
}

// An application filter sees the events of every object, so a FocusOut alone does not mean that
// the window lost the keyboard. This one differs from the losing case in both its receiver, a
// plain QObject, and its reason, the Tab key. Becoming active must not clear anything either.
TEST_F(InputActionMapTest, FocusMovingInsideAWindowOrTheApplicationStayingActiveKeepsKeys) {
    press(Qt::Key_W);
    QObject widget_like;
    QFocusEvent focus_out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&widget_like, &focus_out);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &active);
    EXPECT_TRUE(_map.is_action_pressed("move_up"));
}

TEST_F(InputActionMapTest, PressByCallIsIndependentOfTheKeys) {
    _map.action_press("defuse");
    EXPECT_EQ(pressed_actions(), std::vector<QString>{"defuse"});
    _map.action_release("defuse");
    EXPECT_TRUE(pressed_actions().empty());

    // The hold by key and the hold by call are kept apart, and the action is pressed while at
    // least one of them lasts. action_release() ends the hold by call and leaves the key's hold
    // alone.
    press(Qt::Key_I);
    _map.action_press("defuse");
    _map.action_release("defuse");
    EXPECT_TRUE(_map.is_action_pressed("defuse")) << "the key is still down";
    release(Qt::Key_I);
    EXPECT_FALSE(_map.is_action_pressed("defuse"));

    // Pressing a name the map does not have is harmless to the caller and does not make the action
    // appear pressed.
    _map.action_press("no_such_action");
    EXPECT_FALSE(_map.is_action_pressed("no_such_action"));
}

TEST_F(InputActionMapTest, ChangedEventsCountFromTheNextQueryEvenWhileTheKeyIsDown) {
    // No action uses P yet, but the map must still remember that it is down. Whether an action is
    // pressed is worked out from the held keys and the current inputs when asked, not settled at
    // the moment of the press.
    press(Qt::Key_P);
    EXPECT_FALSE(_map.is_action_pressed("oath"));
    _map.action_erase_events("oath");
    _map.action_add_event("oath", InputEvent::physical_key(Qt::Key_P));
    EXPECT_TRUE(_map.is_action_pressed("oath"));
    // The key is still down here; taking away the input is enough to end the action.
    _map.action_erase_event("oath", InputEvent::physical_key(Qt::Key_P));
    EXPECT_FALSE(_map.is_action_pressed("oath"));
}

TEST_F(InputActionMapTest, EventsKeepTheirOrderAndEachChangeIsAnnounced) {
    std::vector<QString> announced;
    QObject::connect(&_map, &InputActionMap::action_events_changed,
                     [&](const QString& action) { announced.push_back(action); });
    const InputEvent mouse = InputEvent::mouse(Qt::RightButton);
    const InputEvent by_layout = InputEvent::logical_key(Qt::Key_Q);
    _map.action_add_event("oath", mouse);
    _map.action_add_event("oath", by_layout);
    _map.action_add_event("oath", by_layout); // already there: nothing changes
    // New inputs go to the end, behind the default J, and an input already in the list is not
    // added twice.
    EXPECT_EQ(_map.action_get_events("oath"),
              (QList<InputEvent>{InputEvent::physical_key(Qt::Key_J), mouse, by_layout}));
    EXPECT_TRUE(_map.action_has_event("oath", mouse));

    _map.action_erase_event("oath", InputEvent::physical_key(Qt::Key_J));
    _map.action_erase_event("oath", InputEvent::physical_key(Qt::Key_J)); // gone already
    EXPECT_EQ(_map.action_get_events("oath"), (QList<InputEvent>{mouse, by_layout}));
    _map.action_erase_events("oath");
    EXPECT_TRUE(_map.action_get_events("oath").isEmpty());
    // Six calls were made but four changed something: two of the adds, one single erase and the
    // erase of all. The last one removed two inputs and is still announced once.
    EXPECT_EQ(announced, (std::vector<QString>{"oath", "oath", "oath", "oath"}));
}

TEST_F(InputActionMapTest, AnInputNamedByTheProducedKeyFollowsTheLayout) {
    _map.action_erase_events("oath");
    _map.action_add_event("oath", InputEvent::logical_key(Qt::Key_Z));
    // Scan code 52 is the Z place, but the produced key is W, so an input for the logical key Z
    // must not match.
    press(Qt::Key_W, X11_Z); // AZERTY: the Z place produces W
    EXPECT_FALSE(_map.is_action_pressed("oath"));
    release(Qt::Key_W, X11_Z);
    press(Qt::Key_Z, X11_W); // AZERTY: the W place produces Z
    EXPECT_TRUE(_map.is_action_pressed("oath"));
    // One press can count in both ways: its produced key Z holds oath and its place, scan code 25,
    // holds move_up.
    EXPECT_TRUE(_map.is_action_pressed("move_up"));
}

TEST_F(InputActionMapTest, MouseButtonInputsAreHeldWhileTheButtonIs) {
    _map.action_add_event("place_bomb", InputEvent::mouse(Qt::RightButton));
    const QPointF at(5, 5);
    QMouseEvent down(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&_window, &down);
    EXPECT_TRUE(_map.is_action_pressed("place_bomb"));
    // The button argument names what changed and the buttons argument what is still down, so a
    // release carries RightButton in the first and NoButton in the second, as Qt does.
    QMouseEvent up(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&_window, &up);
    EXPECT_FALSE(_map.is_action_pressed("place_bomb"));
}

// Counts the key presses it receives, to see that the map passes them on.
class KeyCounter : public QObject {
public:
    int presses = 0;
    // Counts first and then leaves the event to QObject, so its normal handling is unchanged.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            ++presses;
        }
        return QObject::event(event);
    }
};

// Qt runs the application's filters before the receiver and stops when one of them returns true.
// The receiver's count of 1 therefore shows that the map let the event through, while the pressed
// action shows that it also took note of it.
TEST_F(InputActionMapTest, TheMapNeverConsumesAnEventAndStopsWatchingWhenAsked) {
    KeyCounter receiver;
    QKeyEvent event(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &event);
    EXPECT_EQ(receiver.presses, 1);
    EXPECT_TRUE(_map.is_action_pressed("move_up"));

    _map.remove_application_filter();
    release(Qt::Key_W);
    // Removing the filter does not clear what was held, so W stays down for the map once its
    // release goes unseen.
    EXPECT_TRUE(_map.is_action_pressed("move_up")) << "no longer watching";
}

TEST_F(InputActionMapTest, ActionsCanBeAddedAndRemoved) {
    EXPECT_FALSE(_map.has_action("jump"));
    _map.add_action("jump");
    _map.action_add_event("jump", InputEvent::physical_key(Qt::Key_Space));
    press(Qt::Key_Space);
    EXPECT_TRUE(_map.is_action_pressed("jump"));
    // The action is erased while its key is down. Asking about it afterwards gives false and an
    // empty list, not a stale hold.
    _map.erase_action("jump");
    EXPECT_FALSE(_map.has_action("jump"));
    EXPECT_FALSE(_map.is_action_pressed("jump"));
    EXPECT_TRUE(_map.action_get_events("jump").isEmpty());
    _map.action_add_event("jump", InputEvent::physical_key(Qt::Key_Space));
    EXPECT_FALSE(_map.has_action("jump")) << "adding an event makes no action";
}

} // namespace
