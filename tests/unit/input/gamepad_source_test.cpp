/*
 * Plugs virtual SDL controllers in and out and checks what a GamepadSource reports through its
 * getters and its Qt signals. A test changes a pad, calls poll() and then reads the source's state
 * and the recorded signals. The spies are built together with the source, so they hold the signals
 * from before the first pad appears.
 */
#include "input/gamepad/gamepad_source.h"

#include "virtual_pad.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

using input::GamepadSource;
using input::PadButton;
using input::PadState;
using test_support::VirtualPad;

class GamepadSourceTest : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can count on a source
    // that started.
    void SetUp() override { ASSERT_TRUE(source.is_available()); }

    // SDL reads the virtual joysticks at its update, which the poll drives.
    void poll() {
        SDL_JoystickUpdate();
        source.poll();
    }

    // Declared before the spies because they take its address when they are built, and members are
    // built in this order.
    GamepadSource source;
    QSignalSpy connected{&source, &GamepadSource::connected_changed};
    QSignalSpy states{&source, &GamepadSource::state_changed};
    QSignalSpy presses{&source, &GamepadSource::button_pressed};
};

TEST_F(GamepadSourceTest, APadPluggedInIsUsedAndItsStickAndButtonsRead) {
    EXPECT_FALSE(source.is_connected());
    VirtualPad pad("虚拟手柄");
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    poll();
    ASSERT_TRUE(source.is_connected());
    EXPECT_EQ(source.controller_name(), QStringLiteral("虚拟手柄"));
    ASSERT_EQ(connected.count(), 1);
    EXPECT_TRUE(connected.at(0).at(0).toBool());

    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -16384);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    poll();
    EXPECT_DOUBLE_EQ(source.state().left_x, 1.0);
    // Up is negative. -16384 / 32768 is -0.5 and -16384 / 32767 about -0.50002, so the tolerance
    // accepts either scale.
    EXPECT_NEAR(source.state().left_y, -0.5, 0.001);
    EXPECT_TRUE(source.state().held(PadButton::a));
    // Edges: A, and the stick's right and up as d-pad presses.
    QList<PadButton> pressed;
    for (const auto& args : std::as_const(presses)) {
        pressed.append(args.at(0).value<PadButton>());
    }
    // The list is compared in order: up comes before right although the x axis was set first.
    EXPECT_EQ(pressed, (QList<PadButton>{PadButton::a, PadButton::dpad_up, PadButton::dpad_right}));

    // An unchanged controller raises nothing.
    const auto before = states.count();
    poll();
    EXPECT_EQ(states.count(), before);
}

TEST_F(GamepadSourceTest, UnpluggedMidMoveNothingStaysHeldAndTheNextPadTakesOver) {
    VirtualPad first("第一个");
    VirtualPad second("第二个");
    poll();
    ASSERT_TRUE(source.is_connected());
    const QString in_use = source.controller_name();
    // Which of two pads the source picks is not assumed; its name tells which one to move and
    // unplug.
    VirtualPad& used = in_use == QStringLiteral("第一个") ? first : second;
    used.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    used.button(SDL_CONTROLLER_BUTTON_X, true);
    poll();
    ASSERT_LT(source.state().left_x, -0.9);

    used.unplug();
    poll();
    // The remaining pad is at rest, so the deflection of about -0.92 left by the unplugged one
    // must be gone.
    EXPECT_EQ(source.state(), PadState{}) << "the move stops";
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last().at(0).value<PadState>(), PadState{});
    EXPECT_TRUE(source.is_connected()) << "the other pad is used";
    EXPECT_NE(source.controller_name(), in_use);

    (in_use == QStringLiteral("第一个") ? second : first).unplug();
    poll();
    EXPECT_FALSE(source.is_connected());
    ASSERT_FALSE(connected.isEmpty());
    EXPECT_FALSE(connected.last().at(0).toBool());
}

} // namespace
