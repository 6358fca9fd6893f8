/*
 * Drives the touch overlay of a match, a joystick and a group of action buttons, with synthetic
 * mouse and touch events, and reads the effect from the action map, the joystick value and the
 * messages a room receives. ControlsTest holds the overlay alone with its action map.
 * ControlsOnTheMatchTest puts it behind a match controller with a fake room, so a press travels
 * from widget to controller to sent message as the frame loop advances. There the controller also
 * decides when the overlay is visible.
 */
#include "controls/on_screen_controls.h"
#include "controls/touch_button.h"
#include "controls/touch_button_image.h"
#include "controls/virtual_joystick.h"
#include "fake_room.h"
#include "input/default_actions.h"
#include "input/input_action_map.h"
#include "match/match_controller.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "recording_views.h"
#include "room/room_holder.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_state.h"

#include <QDir>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace {

using controls::OnScreenControls;
using controls::TouchButton;
using test_support::FakeRoom;

TEST(TouchButtonImage, IsADiscOfGreyOnTransparentByPixelCentres) {
    const QImage image = controls::make_touch_button_image();
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888);

    const QColor gray = controls::mobile_button_gray();
    // The grey is (0.45, 0.45, 0.5, 0.65) in 8 bits.
    EXPECT_NEAR(gray.red(), 0.45 * 255, 0.51);
    // Rounding to 8 bits moves a channel by at most half a step, hence 0.51: 0.45 * 255 = 114.75
    // may become 115, and 0.5 * 255 = 127.5 may become 127 or 128.
    EXPECT_NEAR(gray.green(), 0.45 * 255, 0.51);
    EXPECT_NEAR(gray.blue(), 0.5 * 255, 0.51);
    EXPECT_NEAR(gray.alpha(), 0.65 * 255, 0.51);

    int inside = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Adding 0.5 gives the centre of the pixel. On the diagonal, pixel 14 lies 35.5 off on
            // both axes, 50.2 from the middle and so out; pixel 15 lies 34.5 off, 48.8 from the
            // middle and so in.
            const bool in_disc = std::hypot(x + 0.5 - 50, y + 0.5 - 50) <= 50.0;
            const QRgb pixel = image.pixel(x, y);
            if (in_disc) {
                ++inside;
                // The match is exact, so a softened edge would fail. ASSERT stops at the first
                // wrong pixel instead of reporting thousands.
                ASSERT_EQ(pixel, gray.rgba()) << x << "," << y;
            } else {
                ASSERT_EQ(qAlpha(pixel), 0) << x << "," << y;
            }
        }
    }
    // Points along the edge: the middle of each side is in, the corners out.
    EXPECT_EQ(image.pixel(0, 50), gray.rgba());
    EXPECT_EQ(image.pixel(50, 99), gray.rgba());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(14, 14)), 0);
    EXPECT_EQ(image.pixel(15, 15), gray.rgba());
    // About pi r squared pixels.
    EXPECT_NEAR(inside, 3.14159 * 2500, 60);
}

// The members are built before the constructor body runs, so the overlay already holds its pointer
// to the map when the default actions are added.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        input::add_default_actions(actions);
        widget.resize(640, 220);
        widget.show();
    }
    // Searches the button group at any depth by object name; an unknown name gives nullptr.
    TouchButton* button(const char* name) const {
        return widget.touch_buttons()->findChild<TouchButton*>(QString::fromLatin1(name));
    }
    QPoint centre_of(QWidget* child) const { return child->rect().center(); }

    // Declared before the overlay that points to it, so it is built first and destroyed last.
    input::InputActionMap actions;
    OnScreenControls widget{&actions};
};

struct ButtonCase {
    const char* object_name;
    const char* action;
};

// googletest finds this by argument-dependent lookup and prints the parameter with it; otherwise a
// failing case would show raw bytes.
[[maybe_unused]] void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.object_name;
}

class TouchButtonTest : public ControlsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TouchButtonTest, HoldsItsActionWhileMouseOrFingerRestsOnIt) {
    const ButtonCase& c = GetParam();
    TouchButton* pressed = button(c.object_name);
    ASSERT_NE(pressed, nullptr);
    EXPECT_FALSE(pressed->normal_image().isNull());
    const QString action = QString::fromLatin1(c.action);

    QTest::mousePress(pressed, Qt::LeftButton, {}, centre_of(pressed));
    EXPECT_TRUE(actions.is_action_pressed(action));
    // The button's own action is skipped and the other three must stay up, so a button wired to
    // two actions fails.
    for (const char* other : {"oath", "suspicion", "place_bomb", "defuse"}) {
        if (action != QLatin1String(other)) {
            EXPECT_FALSE(actions.is_action_pressed(QString::fromLatin1(other))) << other;
        }
    }
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, centre_of(pressed));
    EXPECT_FALSE(actions.is_action_pressed(action));

    // Static, so the parameter runs share one touch device instead of each registering another.
    static QPointingDevice* screen = QTest::createTouchDevice();
    // The temporary sequence sends its event when it is destroyed at the end of the statement, so
    // each such line delivers one event. The repeated point id 0 makes press, move and release the
    // same finger.
    QTest::touchEvent(pressed, screen).press(0, centre_of(pressed));
    EXPECT_TRUE(actions.is_action_pressed(action));
    QTest::touchEvent(pressed, screen).move(0, centre_of(pressed) + QPoint(3, 2));
    EXPECT_TRUE(actions.is_action_pressed(action));
    QTest::touchEvent(pressed, screen).release(0, centre_of(pressed));
    EXPECT_FALSE(actions.is_action_pressed(action));
}

INSTANTIATE_TEST_SUITE_P(Buttons, TouchButtonTest,
                         ::testing::Values(ButtonCase{"Bomb", "place_bomb"},
                                           ButtonCase{"Defuse", "defuse"},
                                           ButtonCase{"Oath", "oath"},
                                           ButtonCase{"Suspicion", "suspicion"}),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                             // googletest accepts only letters, digits and underscores here, and
                             // the names must be unique within the suite.
                             return std::string(info.param.object_name);
                         });

TEST_F(ControlsTest, TheButtonsShareOneImageInTheirGroup) {
    EXPECT_EQ(widget.touch_buttons()->objectName(), QStringLiteral("TouchButtons"));
    const QList<TouchButton*> buttons = widget.touch_buttons()->findChildren<TouchButton*>();
    ASSERT_EQ(buttons.size(), 4);
    const QImage expected = controls::make_touch_button_image();
    for (TouchButton* each : buttons) {
        // QImage compares by pixel content, so this holds whether or not the buttons share
        // storage.
        EXPECT_EQ(each->normal_image(), expected) << each->objectName().toStdString();
        EXPECT_EQ(widget.button(each->objectName()), each);
    }
    EXPECT_EQ(widget.button(QStringLiteral("Missing")), nullptr);
}

TEST_F(ControlsTest, TheJoystickFollowsTheDragWithinTheUnitCircleAndReturnsToTheCentre) {
    controls::VirtualJoystick* joystick = widget.joystick();
    const QPoint centre = joystick->rect().center();
    EXPECT_EQ(widget.joystick_value(), std::optional<QPointF>(QPointF(0, 0)));

    QTest::mousePress(joystick, Qt::LeftButton, {}, centre);
    // A whole joystick width goes past the rim, so the value has to stop at length 1 instead of
    // growing with the distance.
    QTest::mouseMove(joystick, centre + QPoint(joystick->width(), 0));
    const QPointF far_right = joystick->value();
    EXPECT_NEAR(far_right.x(), 1.0, 0.02);
    EXPECT_NEAR(far_right.y(), 0.0, 0.02);
    QTest::mouseMove(joystick, centre + QPoint(-joystick->width(), -joystick->width()));
    const QPointF up_left = joystick->value();
    // The direction must survive the shortening: (-w, -w) becomes about (-0.707, -0.707). Limiting
    // each axis by itself would give (-1, -1), whose length is 1.41.
    EXPECT_NEAR(std::hypot(up_left.x(), up_left.y()), 1.0, 1e-9);
    EXPECT_LT(up_left.x(), -0.6);
    EXPECT_LT(up_left.y(), -0.6);
    QTest::mouseRelease(joystick, Qt::LeftButton, {}, centre);
    EXPECT_EQ(joystick->value(), QPointF(0, 0));

    static QPointingDevice* screen = QTest::createTouchDevice();
    // Point id 3 instead of 0: a joystick that followed only id 0 would miss this finger. Dragging
    // down gives positive y, as in widget coordinates.
    QTest::touchEvent(joystick, screen).press(3, centre);
    QTest::touchEvent(joystick, screen).move(3, centre + QPoint(0, joystick->height()));
    EXPECT_NEAR(joystick->value().y(), 1.0, 0.02);
    QTest::touchEvent(joystick, screen).release(3, centre);
    EXPECT_EQ(joystick->value(), QPointF(0, 0));
}

TEST_F(ControlsTest, HidingLetsGoOfHeldButtonsAndTheJoystick) {
    TouchButton* bomb = button("Bomb");
    // Neither this press nor the joystick's gets a release, so only hiding can clear the action
    // and the value.
    QTest::mousePress(bomb, Qt::LeftButton, {}, centre_of(bomb));
    controls::VirtualJoystick* joystick = widget.joystick();
    QTest::mousePress(joystick, Qt::LeftButton, {}, joystick->rect().center() + QPoint(40, 0));
    ASSERT_TRUE(actions.is_action_pressed(QStringLiteral("place_bomb")));
    ASSERT_GT(joystick->value().x(), 0.3);

    widget.set_controls_visible(false);
    EXPECT_TRUE(widget.isHidden());
    EXPECT_FALSE(actions.is_action_pressed(QStringLiteral("place_bomb")));
    EXPECT_EQ(joystick->value(), QPointF(0, 0));
    widget.set_controls_visible(true);
    EXPECT_FALSE(widget.isHidden());
}

TEST_F(ControlsTest, WithoutAnActionMapTheButtonsPressNothing) {
    // A null map is accepted: the button still goes down visibly, and the fixture's own map, which
    // this overlay was never given, stays untouched.
    OnScreenControls bare(nullptr);
    bare.show();
    TouchButton* oath = bare.button(QStringLiteral("Oath"));
    QTest::mousePress(oath, Qt::LeftButton, {}, oath->rect().center());
    EXPECT_TRUE(oath->isDown());
    QTest::mouseRelease(oath, Qt::LeftButton, {}, oath->rect().center());
    EXPECT_FALSE(actions.is_action_pressed(QStringLiteral("oath")));
}

// The controls on the match screen: the controller shows them on phones in
// play after the countdown, and the joystick and buttons reach the room.
class ControlsOnTheMatchTest : public ::testing::Test {
protected:
    // Brings a match up to the point where the player owns a figure. The room has to be in the
    // holder and the input has to be set before the controller starts; the "assign" message then
    // names "me" as the player's entity. The OS name is what the tests vary.
    void start(const QString& os_name) {
        input::add_default_actions(actions);
        holder.room = room;
        room->set_entity_field(QStringLiteral("me"), room::schemas::GameStateEntityFields::x,
                               FakeRoom::number(100));
        controller = std::make_unique<match::MatchController>(holder, nullptr, nullptr, loop, clock,
                                                              map, ui);
        controller->set_player_input({.action_map = &actions,
                                      .controls = &widget,
                                      .os = platform::OsInfo{.os_name = os_name}});
        // The widget is visible before the controller starts, so the later isHidden() checks prove
        // that the controller hid it.
        widget.show();
        controller->start();
        room->deliver(QStringLiteral("assign"),
                      QVariantMap{{QStringLiteral("entityId"), QStringLiteral("me")}});
    }
    // Both fields are written before the change is applied, so the controller never sees the new
    // phase with the old countdown.
    void phase(const QString& word, double countdown) {
        room->set_field(room::schemas::GameStateFields::phase, FakeRoom::text(word));
        room->set_field(room::schemas::GameStateFields::countdownRemainingSec,
                        FakeRoom::number(countdown));
        room->apply({QStringLiteral("phase:replace")});
    }

    std::shared_ptr<FakeRoom> room = std::make_shared<FakeRoom>();
    room::RoomHolder holder;
    platform::FrameLoop loop;
    platform::ManualClock clock;
    test_support::RecordingGameMap map;
    test_support::RecordingGameUi ui;
    input::InputActionMap actions;
    OnScreenControls widget{&actions};
    // Declared last and so destroyed first, while the room holder, loop, clock, map and widget it
    // was given still exist.
    std::unique_ptr<match::MatchController> controller;
};

TEST_F(ControlsOnTheMatchTest, AnAndroidPhoneShowsThemInPlayOnlyAfterTheCountdown) {
    start(QStringLiteral("Android"));
    EXPECT_TRUE(widget.isHidden());
    phase(QStringLiteral("playing"), 2.0);
    EXPECT_TRUE(widget.isHidden());
    phase(QStringLiteral("playing"), 0.0);
    EXPECT_FALSE(widget.isHidden());

    // The joystick steers the figure, a button acts once per touch.
    controls::VirtualJoystick* joystick = widget.joystick();
    // 60 px above the centre means up, which the room receives as direction code 6. The joystick
    // is not released, so it keeps steering while the button is used.
    QTest::mousePress(joystick, Qt::LeftButton, {}, joystick->rect().center() + QPoint(0, -60));
    loop.advance(1.0 / 60);
    TouchButton* suspicion = widget.button(QStringLiteral("Suspicion"));
    QTest::mousePress(suspicion, Qt::LeftButton, {}, suspicion->rect().center());
    // Two frames pass with the button down and one after its release, yet just one message may go
    // out: it counts presses, not frames.
    loop.advance(1.0 / 60);
    loop.advance(1.0 / 60);
    QTest::mouseRelease(suspicion, Qt::LeftButton, {}, suspicion->rect().center());
    loop.advance(1.0 / 60);
    const QList<FakeRoom::SentMessage> moves = room->sent_of_type(QStringLiteral("move"));
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last().payload.value(QStringLiteral("dir")).toInt(), 6);
    EXPECT_EQ(room->sent_of_type(QStringLiteral("suspicion")).size(), 1);

    phase(QStringLiteral("finished"), 0.0);
    EXPECT_TRUE(widget.isHidden());
}

TEST_F(ControlsOnTheMatchTest, ADesktopNeverShowsThem) {
    start(QStringLiteral("Linux"));
    // The same phase and countdown reveal the controls on Android, so the OS name alone makes the
    // difference here.
    phase(QStringLiteral("playing"), 0.0);
    EXPECT_TRUE(widget.isHidden());
}

TEST_F(ControlsTest, PictureOverTheMap) {
    // Drawn over a dark map-like ground, as the match screen shows them.
    widget.resize(720, 240);
    QImage picture(widget.size(), QImage::Format_ARGB32);
    picture.fill(QColor(38, 52, 44));
    TouchButton* defuse = button("Defuse");
    // Defuse and the joystick are left pressed, so the picture shows both in their held state.
    QTest::mousePress(defuse, Qt::LeftButton, {}, centre_of(defuse));
    QTest::mousePress(widget.joystick(), Qt::LeftButton, {},
                      widget.joystick()->rect().center() + QPoint(35, -25));
    QPainter painter(&picture);
    // DrawChildren without the window background keeps the dark fill visible behind the controls.
    // The empty region stands for the whole widget.
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(picture.save(dir + QStringLiteral("/touch_controls.png")));
    // Every control lies within the widget, none over another.
    const QRect joystick = widget.joystick()->geometry();
    const QRect buttons = widget.touch_buttons()->geometry();
    EXPECT_TRUE(widget.rect().contains(joystick));
    EXPECT_TRUE(widget.rect().contains(buttons));
    EXPECT_FALSE(joystick.intersects(buttons));
}

} // namespace
