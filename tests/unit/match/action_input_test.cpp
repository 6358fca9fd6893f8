/*
 * Drives ActionInput one frame at a time and compares everything it emits, written as text lines
 * in call order. A test presses or releases named actions, moves the joystick or clock, edits the
 * situation, calls frame() and then reads the lines with take(). Two kinds of input behave
 * differently here: the direction is state and is sent whenever its code differs from the last one
 * sent, while the other actions count once per press. Since frame() is the only moment at which a
 * press or release is noticed, a release must be followed by a frame before a new press can act.
 */
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "manual_controls.h"
#include "match/action_input.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using match::ActionInput;
using Press = match::ActionInput::Press;

// Every effect as one line, in order.
class RecordingEffects final : public ActionInput::Effects {
public:
    void send(const match::OutgoingMessage& message) override {
        QString line = QStringLiteral("send ") + message.type;
        const QVariantMap& payload = message.payload;
        // QVariantMap iterates in ascending key order, so a line does not depend on the order in
        // which the payload was filled. A move with dir 4 becomes "send move dir=4".
        for (auto it = payload.cbegin(); it != payload.cend(); ++it) {
            line += QStringLiteral(" %1=%2").arg(it.key(), it.value().toString());
        }
        lines.append(line);
    }
    void play_cue(const QString& category) override { lines.append("cue " + category); }
    void log(const QString& line) override { lines.append("log " + line); }
    void append_local_feed(const QString& line) override { lines.append("feed " + line); }
    // Numbers are written in short form, so a full alpha ends the line as "1".
    void show_self_foot_note(const QString& text, const match::Rgba& colour) override {
        lines.append(QStringLiteral("note %1 %2,%3,%4,%5")
                         .arg(text)
                         .arg(colour.r)
                         .arg(colour.g)
                         .arg(colour.b)
                         .arg(colour.a));
    }
    void cycle_target(int direction) override {
        lines.append(QStringLiteral("cycle %1").arg(direction));
    }
    QStringList lines;
};

// Holds one ActionInput with all it reads from and writes to. GoogleTest builds a new fixture for
// every test and every parameter, so no held action or last direction passes from one to the next.
class ActionInputTest : public ::testing::Test {
protected:
    // The body runs after all members are built: input already has the address of the map when the
    // default actions are added to it.
    ActionInputTest() { input::add_default_actions(actions); }

    // A frame in which the player can act.
    void frame() { input.step(situation); }
    // Empties the record as it hands it over, so the next check sees only later effects. Tests
    // often call it after a first frame just to drop the opening "send move dir=8".
    QStringList take() {
        QStringList taken = effects.lines;
        effects.lines.clear();
        return taken;
    }

    // The game's actions, pressed by calls as the touch buttons press them.
    input::InputActionMap actions;
    test_support::ManualControls joystick;
    platform::ManualClock clock;
    RecordingEffects effects;
    // Must stay below the four objects passed to it, because members are built in order of
    // declaration and destroyed in reverse.
    ActionInput input{&actions, &joystick, clock, effects};
    // A situation in which acting is allowed. It names no target and no bombs; tests that need
    // them set those fields themselves.
    ActionInput::Situation situation{.has_room = true,
                                     .my_entity_id = QStringLiteral("me"),
                                     .playing = true,
                                     .countdown_remaining_sec = 0.0};
};

// The flags stand in the parameter order of direction_code. Codes run clockwise in steps of 45
// degrees from 0 for right, through 2 for down and 6 for up, to 7; 8 means standing still.
struct KeysCase {
    const char* name;
    bool right, left, down, up;
    int code;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in
// messages instead of its raw bytes.
[[maybe_unused]] void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectionFromKeysTest : public ActionInputTest,
                              public ::testing::WithParamInterface<KeysCase> {};

// Checks the rule twice: on the static function with plain flags, and through held actions in the
// map.
TEST_P(DirectionFromKeysTest, HeldMoveActionsGiveTheCode) {
    const KeysCase& c = GetParam();
    EXPECT_EQ(ActionInput::direction_code(c.right, c.left, c.down, c.up), c.code);
    const std::pair<bool, const char*> keys[] = {
        {c.right, "move_right"}, {c.left, "move_left"}, {c.down, "move_down"}, {c.up, "move_up"}};
    for (const auto& [held, action] : keys) {
        if (held) {
            actions.action_press(QString::fromLatin1(action));
        }
    }
    // input_dir() reads the sources directly, so no frame has to run first.
    EXPECT_EQ(input.input_dir(), c.code);
    frame();
    // No code has been sent before this frame, so even the case with code 8 gives a line.
    EXPECT_EQ(take(), QStringList{QStringLiteral("send move dir=%1").arg(c.code)});
}

// Opposite keys cancel on their own axis only: right, left and up together leave up, code 6. The
// lambda makes the case name part of the test name, so names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, DirectionFromKeysTest,
    ::testing::Values(KeysCase{"None", false, false, false, false, 8},
                      KeysCase{"Right", true, false, false, false, 0},
                      KeysCase{"RightDown", true, false, true, false, 1},
                      KeysCase{"Down", false, false, true, false, 2},
                      KeysCase{"LeftDown", false, true, true, false, 3},
                      KeysCase{"Left", false, true, false, false, 4},
                      KeysCase{"LeftUp", false, true, false, true, 5},
                      KeysCase{"Up", false, false, false, true, 6},
                      KeysCase{"RightUp", true, false, false, true, 7},
                      KeysCase{"RightAndLeftCancel", true, true, false, false, 8},
                      KeysCase{"RightLeftUp", true, true, false, true, 6},
                      KeysCase{"AllFour", true, true, true, true, 8},
                      KeysCase{"RightUpDown", true, false, true, true, 0},
                      KeysCase{"UpAndDownCancel", false, false, true, true, 8},
                      KeysCase{"RightLeftDown", true, true, true, false, 2}),
    [](const ::testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

// A joystick position, none for no joystick, together with at most one held key.
struct JoystickCase {
    const char* name;
    std::optional<QPointF> value;
    const char* held; // a held move action, or null
    int code;
};

[[maybe_unused]] void PrintTo(const JoystickCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectionFromJoystickTest : public ActionInputTest,
                                  public ::testing::WithParamInterface<JoystickCase> {};

// Joystick and keys feed the same four directions, so they can add up or cancel each other.
TEST_P(DirectionFromJoystickTest, ComponentsBeyondTheThresholdAddDirections) {
    const JoystickCase& c = GetParam();
    joystick.joystick = c.value;
    if (c.held != nullptr) {
        actions.action_press(QString::fromLatin1(c.held));
    }
    EXPECT_EQ(input.input_dir(), c.code);
}

// The threshold is exclusive: 0.3 counts as centred and 0.31 as right. Beyond it the size no
// longer matters, so (-0.9, 0.31) is a full left-down, code 3. Positive y points down. A joystick
// at -0.5 against a held right key cancels to 8.
INSTANTIATE_TEST_SUITE_P(
    Joystick, DirectionFromJoystickTest,
    ::testing::Values(JoystickCase{"AtTheThreshold", QPointF(0.3, 0), nullptr, 8},
                      JoystickCase{"JustBeyond", QPointF(0.31, 0), nullptr, 0},
                      JoystickCase{"NorthEast", QPointF(0.5, -0.5), nullptr, 7},
                      JoystickCase{"SouthWest", QPointF(-0.9, 0.31), nullptr, 3},
                      JoystickCase{"BelowTheThresholdUp", QPointF(0, -0.3), nullptr, 8},
                      JoystickCase{"LeftAgainstAHeldRight", QPointF(-0.5, 0), "move_right", 8},
                      JoystickCase{"CentredKeepsAHeldKey", QPointF(0, 0), "move_down", 2},
                      JoystickCase{"NoJoystick", std::nullopt, "move_up", 6}),
    [](const ::testing::TestParamInfo<JoystickCase>& info) {
        return std::string(info.param.name);
    });

// Right and up give 7, sent once over three frames. Letting go of up leaves 0, and letting go of
// right leaves 8, the stop, which is sent as well.
TEST_F(ActionInputTest, MoveIsSentOnlyWhenTheCodeChanges) {
    actions.action_press("move_right");
    actions.action_press("move_up");
    frame();
    frame();
    frame();
    EXPECT_EQ(take(), QStringList{"send move dir=7"});
    actions.action_release("move_up");
    frame();
    frame();
    actions.action_release("move_right");
    frame();
    EXPECT_EQ(take(), (QStringList{"send move dir=0", "send move dir=8"}));
}

struct CanActCase {
    const char* name;
    bool has_room;
    const char* my_entity_id;
    bool playing;
    double countdown;
    bool can_act;
};

[[maybe_unused]] void PrintTo(const CanActCase& c, std::ostream* os) {
    *os << c.name;
}

class CanActTest : public ActionInputTest, public ::testing::WithParamInterface<CanActCase> {};

// Checks the static rule and then that step() obeys it, for the direction as well as for presses.
TEST_P(CanActTest, OnlyAPlayerWithAFigureInPlayAfterTheCountdownActs) {
    const CanActCase& c = GetParam();
    // A target is given so that place_bomb, pressed further down, cannot stay silent merely for
    // want of one.
    situation = {.has_room = c.has_room,
                 .my_entity_id = QString::fromLatin1(c.my_entity_id),
                 .playing = c.playing,
                 .countdown_remaining_sec = c.countdown,
                 .preferred_target_id = QStringLiteral("t")};
    EXPECT_EQ(ActionInput::can_act(situation), c.can_act);
    actions.action_press("move_left");
    actions.action_press("oath");
    frame();
    if (c.can_act) {
        // The direction goes out before the presses are handled, so the move line comes ahead of
        // those of the oath.
        EXPECT_EQ(take().first(), QStringLiteral("send move dir=4"));
    } else {
        EXPECT_TRUE(take().isEmpty());
        // Goes through the whole list of press actions, so an action added there is covered
        // without a change here.
        for (const char* action : ActionInput::PRESS_ACTIONS) {
            actions.action_press(QString::fromLatin1(action));
        }
        frame();
        EXPECT_TRUE(take().isEmpty());
    }
}

// Each refused row differs from "Playing" in a single condition. A countdown at or below zero lets
// the player act, while 0.1 s left still blocks.
INSTANTIATE_TEST_SUITE_P(
    Rule, CanActTest,
    ::testing::Values(CanActCase{"Playing", true, "me", true, 0.0, true},
                      CanActCase{"CountdownBelowZero", true, "me", true, -0.5, true},
                      CanActCase{"NoRoom", false, "me", true, 0.0, false},
                      CanActCase{"NoFigure", true, "", true, 0.0, false},
                      CanActCase{"NotPlaying", true, "me", false, 0.0, false},
                      CanActCase{"Countdown", true, "me", true, 0.1, false}),
    [](const ::testing::TestParamInfo<CanActCase>& info) { return std::string(info.param.name); });

// Two ways of not acting treat the last direction differently: a countdown forgets it, a missing
// figure keeps it.
TEST_F(ActionInputTest, TheFirstFrameOfPlaySendsItsDirectionEvenAStop) {
    frame();
    EXPECT_EQ(take(), QStringList{"send move dir=8"});
    // The countdown of the next match: the direction is to be sent again.
    situation.countdown_remaining_sec = 2.0;
    frame();
    // -1 is no direction code, so whatever is held when play resumes differs from it and is sent,
    // even the unchanged 8.
    EXPECT_EQ(input.last_sent_dir(), -1);
    situation.countdown_remaining_sec = 0.0;
    frame();
    EXPECT_EQ(take(), QStringList{"send move dir=8"});

    // Without a figure the last code stays as it was.
    actions.action_press("move_down");
    frame();
    situation.my_entity_id.clear();
    frame();
    EXPECT_EQ(input.last_sent_dir(), 2);
    EXPECT_EQ(take(), QStringList{"send move dir=2"});
}

// Presses are tracked in frames that may not act, too. Otherwise a key held since the countdown
// would look newly pressed in the first frame of play and fire at once.
TEST_F(ActionInputTest, AnActionHeldThroughTheCountdownActsOnlyAfterARelease) {
    situation.countdown_remaining_sec = 1.0;
    actions.action_press("suspicion");
    actions.action_press("move_down");
    frame();
    EXPECT_TRUE(input.was_pressed(Press::Suspicion));
    situation.countdown_remaining_sec = 0.0;
    frame();
    frame();
    // The held move key is sent at once: the direction is state, not a press.
    EXPECT_EQ(take(), QStringList{"send move dir=2"});
    actions.action_release("suspicion");
    // This frame lets the input notice the release; without it the next press would look like the
    // old one still held.
    frame();
    EXPECT_FALSE(input.was_pressed(Press::Suspicion));
    actions.action_press("suspicion");
    frame();
    frame();
    EXPECT_EQ(take(), (QStringList{"log [起疑] 我起疑", "send suspicion", "cue suspicion"}));
}

// A press made while acting is barred is not queued: once play starts, only the opening direction
// is sent.
TEST_F(ActionInputTest, APressAndReleaseWhileActingIsNotAllowedIsNeverTaken) {
    situation.playing = false;
    actions.action_press("oath");
    frame();
    actions.action_release("oath");
    frame();
    situation.playing = true;
    frame();
    EXPECT_EQ(take(), QStringList{"send move dir=8"});
}

// The result follows a fixed order: oath, suspicion, bomb, defuse, then the two target steps,
// backwards first.
TEST_F(ActionInputTest, SixActionsInOneFrameActInTheirOrder) {
    // Gets the opening direction out of the way; with no move key held the code stays 8, so no
    // move line appears below.
    frame();
    take();
    situation.preferred_target_id = QStringLiteral("robot-7");
    // One exposed bomb on the player makes the defuse branch claim a success and emit its feed and
    // note lines.
    situation.bombs_on_me_count = 1;
    situation.exposed_bombs_on_me_count = 1;
    for (const char* action : ActionInput::PRESS_ACTIONS) {
        actions.action_press(QString::fromLatin1(action));
    }
    frame();
    EXPECT_EQ(take(), (QStringList{
                          "log [宣誓] 我宣誓",
                          "send oath",
                          "cue oath",
                          "log [起疑] 我起疑",
                          "send suspicion",
                          "cue suspicion",
                          "send placeBomb targetId=robot-7",
                          "feed [你尝试拆弹，拆掉了1个炸弹]",
                          "note 你尝试拆弹，拆掉了1枚炸弹 0.2,0.85,0.9,1",
                          "cue defused",
                          "send defuse",
                          "cycle -1",
                          "cycle 1",
                      }));
    // Held on, nothing acts again.
    frame();
    EXPECT_TRUE(take().isEmpty());
}

// A press is spent in the frame that notices it, even if there was nothing to aim at.
TEST_F(ActionInputTest, PlaceBombWithoutATargetIsUsedUp) {
    frame();
    take();
    actions.action_press("place_bomb");
    frame();
    EXPECT_TRUE(take().isEmpty());
    // A figure comes into range while the key stays held.
    situation.preferred_target_id = QStringLiteral("robot-1");
    frame();
    EXPECT_TRUE(take().isEmpty());
    actions.action_release("place_bomb");
    frame();
    actions.action_press("place_bomb");
    frame();
    EXPECT_EQ(take(), QStringList{"send placeBomb targetId=robot-1"});
}

// Time comes from the manual clock, so the edge of the penalty can be tested to the millisecond: a
// press at 13'999 is refused and one at 14'000 acts.
TEST_F(ActionInputTest, DefuseDuringThePenaltyDoesNothingAndIsUsedUp) {
    frame();
    take();
    clock.set_ms(10'000);
    situation.defuse_penalty_until_ms = 14'000;
    situation.bombs_on_me_count = 1;
    situation.exposed_bombs_on_me_count = 1;
    actions.action_press("defuse");
    frame();
    // Held past the end of the penalty: still the same press.
    clock.set_ms(14'000);
    frame();
    EXPECT_TRUE(take().isEmpty());
    actions.action_release("defuse");
    frame();
    actions.action_press("defuse");
    // Set before the frame, because the penalty is judged by the clock at the time of the step,
    // not at the time of the press.
    clock.set_ms(13'999);
    frame();
    EXPECT_TRUE(take().isEmpty());
    actions.action_release("defuse");
    frame();
    clock.set_ms(14'000);
    actions.action_press("defuse");
    frame();
    EXPECT_EQ(take(), (QStringList{"feed [你尝试拆弹，拆掉了1个炸弹]",
                                   "note 你尝试拆弹，拆掉了1枚炸弹 0.2,0.85,0.9,1", "cue defused",
                                   "send defuse"}));
}

// The two bomb counts and the complete list of lines that one defuse press must give.
struct DefuseCase {
    const char* name;
    int bombs_on_me;
    int exposed;
    QStringList effects;
};

[[maybe_unused]] void PrintTo(const DefuseCase& c, std::ostream* os) {
    *os << c.name;
}

class DefusePressTest : public ActionInputTest, public ::testing::WithParamInterface<DefuseCase> {};

// Only exposed bombs are defused (the server refuses the others with its
// "defuse_blocked" line), so only they are claimed; a press without any bomb
// on the player is sent for the server's penalty.
TEST_P(DefusePressTest, ClaimsOnlyTheExposedBombsOnThePlayer) {
    const DefuseCase& c = GetParam();
    frame();
    take();
    situation.bombs_on_me_count = c.bombs_on_me;
    situation.exposed_bombs_on_me_count = c.exposed;
    actions.action_press("defuse");
    frame();
    EXPECT_EQ(take(), c.effects);
}

// With three bombs and one exposed, the claim is for 1. With only unexposed bombs the request goes
// out silently, while with no bomb at all the cue still plays but no feed or note line claims
// anything. Every row sends the request.
INSTANTIATE_TEST_SUITE_P(
    Bombs, DefusePressTest,
    ::testing::Values(DefuseCase{"TwoExposed", 2, 2,
                                 QStringList{"feed [你尝试拆弹，拆掉了2个炸弹]",
                                             "note 你尝试拆弹，拆掉了2枚炸弹 0.2,0.85,0.9,1",
                                             "cue defused", "send defuse"}},
                      DefuseCase{"OneOfThreeExposed", 3, 1,
                                 QStringList{"feed [你尝试拆弹，拆掉了1个炸弹]",
                                             "note 你尝试拆弹，拆掉了1枚炸弹 0.2,0.85,0.9,1",
                                             "cue defused", "send defuse"}},
                      DefuseCase{"OnlyUnexposed", 2, 0, QStringList{"send defuse"}},
                      DefuseCase{"NoBombAtAll", 0, 0, QStringList{"cue defused", "send defuse"}}),
    [](const ::testing::TestParamInfo<DefuseCase>& info) { return std::string(info.param.name); });

// Null sources read as no key held and no joystick, which gives 8. After set_sources the same
// object follows the joystick, and (0, 1) is straight down, code 2.
TEST_F(ActionInputTest, WithoutSourcesNothingIsHeld) {
    ActionInput bare{nullptr, nullptr, clock, effects};
    bare.step(situation);
    EXPECT_EQ(take(), QStringList{"send move dir=8"});
    bare.set_sources(&actions, &joystick);
    joystick.joystick = QPointF(0, 1);
    bare.step(situation);
    EXPECT_EQ(take(), QStringList{"send move dir=2"});
}

} // namespace
