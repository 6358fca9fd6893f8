/*
 * Checks the bindings between actions and pad buttons, and the feeder that turns a PadState into
 * presses on an InputActionMap. A state handed to update() has its stick folded into d-pad
 * buttons, the bindings give the action of each held button, and the tests then ask the map what
 * is pressed. The feeder works on the same map and bindings objects as the test, so a changed
 * binding takes effect through rebind() without being passed again.
 */
#include "input/action_names.h"
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "input/pad_action_feeder.h"
#include "input/pad_bindings.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <set>

namespace {

using input::PadActionFeeder;
using input::PadBindings;
using input::PadButton;
using input::PadState;

TEST(PadBindings, DefaultsGiveEveryActionItsOwnButton) {
    const PadBindings bindings;
    std::set<PadButton> used;
    for (const char* action : input::ACTIONS) {
        const auto button = bindings.button_of(QLatin1String(action));
        ASSERT_TRUE(button.has_value()) << action;
        // insert() reports false for a button already in the set, which catches two actions on one
        // button. The next check asks the other way round, so both directions must agree.
        EXPECT_TRUE(used.insert(*button).second) << action << " shares its button";
        EXPECT_EQ(bindings.action_of(*button), QLatin1String(action));
    }
    EXPECT_EQ(bindings.button_of(QStringLiteral("oath")), PadButton::a);
    EXPECT_EQ(bindings.button_of(QStringLiteral("move_up")), PadButton::dpad_up);
    // A button without an action gives an empty string, and an unknown action gives an empty
    // optional.
    EXPECT_TRUE(bindings.action_of(PadButton::start).isEmpty());
    EXPECT_FALSE(bindings.button_of(QStringLiteral("jump")).has_value());
}

TEST(PadBindings, BindingTakesTheButtonFromTheActionThatHadIt) {
    PadBindings bindings;
    // bind() returns the action that lost the button. place_bomb moves from x to a, so oath is
    // left without a button and x without an action.
    EXPECT_EQ(bindings.bind(QStringLiteral("place_bomb"), PadButton::a), QStringLiteral("oath"));
    EXPECT_EQ(bindings.button_of(QStringLiteral("place_bomb")), PadButton::a);
    EXPECT_FALSE(bindings.button_of(QStringLiteral("oath")).has_value());
    EXPECT_EQ(bindings.action_of(PadButton::x), QString()) << "the old button is free";
    EXPECT_EQ(bindings.bind(QStringLiteral("oath"), PadButton::start), QString());
    // An unknown action is not bound: the result is empty and b keeps defuse. The empty result
    // alone does not tell this from taking a free button, as with start above.
    EXPECT_EQ(bindings.bind(QStringLiteral("jump"), PadButton::b), QString());
    EXPECT_EQ(bindings.action_of(PadButton::b), QStringLiteral("defuse"));
    bindings.unbind(QStringLiteral("defuse"));
    EXPECT_TRUE(bindings.action_of(PadButton::b).isEmpty());
    EXPECT_NE(bindings, PadBindings::defaults());
}

struct StickCase {
    const char* name;
    // Both axes run from -1 to 1; negative x is left and negative y is up.
    double x;
    double y;
    std::set<PadButton> held;
};

void PrintTo(const StickCase& c, std::ostream* os) {
    *os << c.name;
}

class StickDirections : public testing::TestWithParam<StickCase> {};

// A component counts only beyond the threshold, as on the on-screen joystick.
TEST_P(StickDirections, FoldIntoTheDpadByTheJoystickRule) {
    PadState state;
    state.left_x = GetParam().x;
    state.left_y = GetParam().y;
    const auto held = PadActionFeeder::held_buttons(state);
    std::set<PadButton> found;
    for (const PadButton button : input::all_pad_buttons()) {
        // The held buttons are bits indexed by the enum's value. They are gathered into a set so
        // that a missing button and an extra one both fail.
        if (held.test(static_cast<std::size_t>(button))) {
            found.insert(button);
        }
    }
    EXPECT_EQ(found, GetParam().held);
}

// A component of exactly 0.3 does not count and 0.31 does. Each axis is judged alone, so "left"
// with y at 0.1 gives one button and "down_right" gives two. The case names become part of the
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pad, StickDirections,
    testing::Values(StickCase{"centre", 0.0, 0.0, {}}, StickCase{"at_threshold", 0.3, -0.3, {}},
                    StickCase{"just_beyond", 0.31, 0.0, {PadButton::dpad_right}},
                    StickCase{"left", -0.9, 0.1, {PadButton::dpad_left}},
                    StickCase{"up", 0.0, -1.0, {PadButton::dpad_up}},
                    StickCase{
                        "down_right", 0.7, 0.7, {PadButton::dpad_right, PadButton::dpad_down}},
                    StickCase{"up_left", -0.5, -0.5, {PadButton::dpad_left, PadButton::dpad_up}}),
    [](const testing::TestParamInfo<StickCase>& info) { return std::string(info.param.name); });

class PadFeederTest : public testing::Test {
protected:
    PadFeederTest() { input::add_default_actions(map); }

    [[nodiscard]] bool pressed(const char* action) const {
        return map.is_action_pressed(QLatin1String(action));
    }
    // Builds a complete state: buttons not listed are up and the stick is centred unless given.
    static PadState with(std::initializer_list<PadButton> buttons, double x = 0, double y = 0) {
        PadState state;
        for (const PadButton button : buttons) {
            state.buttons.set(static_cast<std::size_t>(button));
        }
        state.left_x = x;
        state.left_y = y;
        return state;
    }

    input::InputActionMap map;
    PadBindings bindings;
    // Has to stay below the map and the bindings, which must exist before the feeder is built from
    // them.
    PadActionFeeder feeder{map, bindings};
};

TEST_F(PadFeederTest, ButtonsAndStickHoldTheirActionsWhileHeld) {
    feeder.update(with({PadButton::a}, 0.8, 0.0));
    EXPECT_TRUE(pressed("oath"));
    EXPECT_TRUE(pressed("move_right"));
    EXPECT_FALSE(pressed("move_left"));
    // The d-pad and the stick on one direction: letting go of one keeps it.
    feeder.update(with({PadButton::dpad_right}, 0.8, 0.0));
    // update() takes the whole state, not a change, so leaving out the a button is what releases
    // oath.
    EXPECT_FALSE(pressed("oath"));
    feeder.update(with({PadButton::dpad_right}));
    EXPECT_TRUE(pressed("move_right"));
    feeder.update(with({}));
    EXPECT_FALSE(pressed("move_right"));
}

TEST_F(PadFeederTest, AKeyHeldBesideThePadKeepsItsAction) {
    QKeyEvent j_down(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier);
    // This fixture installs no filter, so the key event is handed to the map directly.
    map.handle_event(nullptr, &j_down);
    feeder.update(with({PadButton::a}));
    // The pad lets go of its own hold on oath, which must not touch the hold by the key J.
    feeder.update(with({}));
    EXPECT_TRUE(pressed("oath")) << "the key still holds it";
    QKeyEvent j_up(QEvent::KeyRelease, Qt::Key_J, Qt::NoModifier);
    map.handle_event(nullptr, &j_up);
    EXPECT_FALSE(pressed("oath"));
}

TEST_F(PadFeederTest, ReleaseAllAndRebindMoveWhatIsHeld) {
    feeder.update(with({PadButton::x, PadButton::dpad_up}));
    ASSERT_TRUE(pressed("place_bomb"));
    bindings.bind(QStringLiteral("defuse"), PadButton::x);
    // The x button is still down from the last update, so rebind() moves its hold from place_bomb
    // to defuse without a new state. move_up is bound as before and stays held.
    feeder.rebind();
    EXPECT_FALSE(pressed("place_bomb"));
    EXPECT_TRUE(pressed("defuse"));
    EXPECT_TRUE(pressed("move_up"));
    feeder.release_all();
    EXPECT_FALSE(pressed("defuse"));
    EXPECT_FALSE(pressed("move_up"));
    // After a release the same state presses again.
    feeder.update(with({PadButton::x}));
    EXPECT_TRUE(pressed("defuse"));
}

} // namespace
