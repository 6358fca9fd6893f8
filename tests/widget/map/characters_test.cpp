/*
 * Checks how the map's figures turn movement into animation, position and colour, one simulated
 * frame at a time. A figure gets its movement either from set_display_moving() under external
 * control or from held move actions, and acts on it only at its next fixed update, so the tests
 * set the input, run a frame and then read the result. Cutout and robot share one parameterised
 * suite because both play named animations through a player; the square steps through numbered
 * frames and follows slightly different rules. The remaining tests cover sliding along a wall,
 * figure colours, and the hue shift and caching of the artwork.
 */
#include "map/characters/animation_player.h"
#include "map/characters/character_cutout.h"
#include "map/characters/figure_art.h"
#include "map/characters/robot_display.h"
#include "map/characters/square_display.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QSet>

#include <memory>

namespace {

using namespace map::characters;

constexpr double STEP = platform::FrameLoop::FIXED_STEP_SEC;

class FigureTest : public testing::Test {
protected:
    // One frame of the loop: Qt's animations and the figure's fixed update.
    void frame(CharacterFigure& figure) {
        // The animations advance before the figure decides what to play, so an animation chosen in
        // this frame makes its first progress in the next one.
        loop.advance(STEP);
        figure.fixed_update(STEP);
    }

    platform::FrameLoop loop;
    // A fixed seed keeps the drawn colours the same from run to run.
    platform::RandomSource random{7};
};

// The two kinds with an animation player share their rules.
enum class PlayerKind { Cutout, Robot };

class PlayerFigureTest : public FigureTest, public testing::WithParamInterface<PlayerKind> {
protected:
    void SetUp() override {
        if (GetParam() == PlayerKind::Cutout) {
            figure = std::make_unique<CharacterCutout>(random);
        } else {
            figure = std::make_unique<RobotDisplay>(random);
        }
        player = &figure->animation_player();
        // Under external control the figure obeys set_display_moving() and needs no move input.
        figure->set_external_control(true);
    }

    std::unique_ptr<StridingFigure> figure;
    // Points into the figure, so it is valid only as long as the figure lives.
    AnimationPlayer* player = nullptr;
};

TEST_P(PlayerFigureTest, WalksStandsWithResetAndKeepsWalkingWhenRunning) {
    figure->set_display_moving(true, {3.0, 4.0});
    // The direction is scaled to length 1: (3, 4) has length 5 and becomes (0.6, 0.8). It is
    // stored at once, while the animation changes only with the next frame.
    EXPECT_EQ(figure->pending_direction(), QPointF(0.6, 0.8));
    frame(*figure);
    EXPECT_EQ(figure->current_animation(), QStringLiteral("walk"));

    // Starting to run does not switch a walking figure.
    figure->set_display_moving(true, {1.0, 0.0}, true);
    frame(*figure);
    EXPECT_EQ(figure->current_animation(), QStringLiteral("walk"));

    // Moving with a zero direction is standing.
    figure->set_display_moving(true, {0.0, 0.0});
    EXPECT_EQ(figure->pending_direction(), QPointF());
    frame(*figure);
    EXPECT_EQ(figure->current_animation(), QStringLiteral("RESET"));
    // RESET is a short animation, not a lasting state: within half a second it ends and no
    // animation is current.
    for (int i = 0; i < 30; ++i) {
        frame(*figure);
    }
    EXPECT_EQ(figure->current_animation(), QString());
}

TEST_P(PlayerFigureTest, StandingFigureToldToRunRunsOrWalksWithoutRun) {
    figure->set_display_moving(true, {0.0, 1.0}, true);
    frame(*figure);
    EXPECT_EQ(figure->current_animation(), QStringLiteral("run"));

    figure->set_display_moving(false, {});
    frame(*figure);
    // Removed while the figure stands, and the 30 frames let RESET finish, so the next order to
    // run starts from rest and has to fall back to walk.
    player->remove(QStringLiteral("run"));
    for (int i = 0; i < 30; ++i) {
        frame(*figure);
    }
    figure->set_display_moving(true, {0.0, 1.0}, true);
    frame(*figure);
    EXPECT_EQ(figure->current_animation(), QStringLiteral("walk"));
}

TEST_P(PlayerFigureTest, WithoutResetStopsInThePoseReached) {
    player->remove(QStringLiteral("RESET"));
    figure->set_display_moving(true, {1.0, 0.0});
    for (int i = 0; i < 10; ++i) {
        frame(*figure);
    }
    // Read before the stop. The loop advances once more before the second reading, and the stride
    // must still be exactly equal, not just close.
    const double stride_before = figure->stride();
    figure->set_display_moving(false, {});
    frame(*figure);
    EXPECT_EQ(figure->current_animation(), QString());
    const double stride_after = figure->stride();
    EXPECT_GT(stride_before, 0.0);
    EXPECT_EQ(stride_after, stride_before);
}

TEST_P(PlayerFigureTest, AfterDeathMovingChangesNothing) {
    figure->set_display_moving(true, {1.0, 0.0});
    frame(*figure);
    figure->play_death();
    EXPECT_TRUE(figure->is_dead());
    figure->set_display_moving(false, {});
    frame(*figure);
    // The name stays "walk" because the dead figure ignores the order to stand; a living one would
    // have switched to RESET.
    EXPECT_EQ(figure->current_animation(), QStringLiteral("walk"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlayerFigureTest,
                         testing::Values(PlayerKind::Cutout, PlayerKind::Robot),
                         [](const testing::TestParamInfo<PlayerKind>& info) {
                             return info.param == PlayerKind::Cutout ? "Cutout" : "Robot";
                         });

// Unlike the figures with a player, the square changes from walk to run in mid-movement and has no
// RESET: standing clears the animation and returns to frame 0 at once.
TEST_F(FigureTest, SquareSwitchesBetweenWalkAndRunAndStopsWhenStanding) {
    SquareDisplay square(random);
    square.set_external_control(true);
    square.set_display_moving(true, {1.0, 0.0});
    frame(square);
    EXPECT_EQ(square.current_animation(), QStringLiteral("walk"));
    for (int i = 0; i < 10; ++i) {
        frame(square);
    }
    EXPECT_GT(square.frame_index(), 0);
    EXPECT_LT(square.frame_index(), SquareDisplay::FRAMES_PER_ANIMATION);

    square.set_display_moving(true, {1.0, 0.0}, true);
    frame(square);
    EXPECT_EQ(square.current_animation(), QStringLiteral("run"));
    // The switch itself happened in the previous frame, so one more is needed before the index
    // enters the run range. Walk uses the indices below FRAMES_PER_ANIMATION, run those from it
    // upwards.
    frame(square);
    EXPECT_GE(square.frame_index(), SquareDisplay::FRAMES_PER_ANIMATION);

    square.set_display_moving(true, {0.0, 0.0});
    frame(square);
    EXPECT_EQ(square.current_animation(), QString());
    EXPECT_EQ(square.frame_index(), 0);

    square.set_display_moving(true, {0.0, 1.0});
    frame(square);
    square.play_death();
    // Death clears the square's animation, and the later order to run must not bring one back.
    EXPECT_EQ(square.current_animation(), QString());
    square.set_display_moving(true, {1.0, 0.0}, true);
    frame(square);
    EXPECT_EQ(square.current_animation(), QString());
}

// Move actions held by a test.
class HeldKeys final : public MoveInput {
public:
    [[nodiscard]] bool is_action_pressed(const QString& action) const override {
        return held.contains(action);
    }
    // Assigning a new set replaces all held keys at once.
    QSet<QString> held;
};

TEST_F(FigureTest, LocalInputMovesAtWalkSpeedAndOppositeKeysCancel) {
    HeldKeys keys;
    RobotDisplay robot(random);
    CharacterCutout cutout(random);
    SquareDisplay square(random);
    for (CharacterFigure* figure :
         std::initializer_list<CharacterFigure*>{&robot, &cutout, &square}) {
        figure->set_move_input(&keys);
        keys.held = {QStringLiteral("move_up"), QStringLiteral("move_right")};
        for (int i = 0; i < 60; ++i) {
            frame(*figure);
        }
        // 60 steps cover 120 px. Up and right together must not be faster than one key, so each
        // axis gets 120 / 1.414 = 84.85 px, with y negative for up.
        const double leg = 120.0 / std::sqrt(2.0);
        EXPECT_NEAR(figure->pos().x(), leg, 1e-6) << figure->kind_name().toStdString();
        EXPECT_NEAR(figure->pos().y(), -leg, 1e-6) << figure->kind_name().toStdString();
        EXPECT_EQ(figure->current_animation(), QStringLiteral("walk"));

        keys.held = {QStringLiteral("move_left"), QStringLiteral("move_right")};
        const QPointF before = figure->pos();
        frame(*figure);
        EXPECT_EQ(figure->pos(), before);
        // Only "walk" is excluded, because the kinds differ at rest: those with a player may be in
        // RESET, while the square has no animation.
        EXPECT_NE(figure->current_animation(), QStringLiteral("walk"));
    }
}

TEST_F(FigureTest, CutoutSlidesAlongASolidItem) {
    QGraphicsScene scene;
    HeldKeys keys;
    auto* cutout = new CharacterCutout(random);
    // The scene takes ownership of the figure and deletes it, hence the plain new.
    scene.addItem(cutout);
    cutout->set_move_input(&keys);
    // A wall just right of the figure.
    QGraphicsRectItem* wall =
        scene.addRect(QRectF(cutout->boundingRect().right() + 1.0, -200.0, 20.0, 400.0));
    // This data entry marks the item as an obstacle for the cutout.
    wall->setData(CharacterCutout::SOLID_KEY, true);
    keys.held = {QStringLiteral("move_right"), QStringLiteral("move_down")};
    for (int i = 0; i < 30; ++i) {
        frame(*cutout);
    }
    EXPECT_LT(cutout->pos().x(), 2.0);
    // The diagonal walk gives about 1.41 px per axis and step, so 30 steps make 42.4 px. Down must
    // keep nearly all of that while right is held to the 1 px gap; a figure that stopped dead at
    // the wall would fail here.
    EXPECT_GT(cutout->pos().y(), 40.0);
}

TEST_F(FigureTest, CutoutColoursFollowOneHue) {
    CharacterCutout cutout(random);
    const double h = cutout.base_hue();
    EXPECT_GE(h, 0.0);
    EXPECT_LT(h, 1.0);
    // The parts differ by fixed factors: the legs have 0.8 of the body's saturation and value
    // (0.36 and 0.72), the head 0.6 of its saturation (0.27) at the same value.
    EXPECT_NEAR(cutout.body_color().hsvSaturationF(), 0.45, 0.01);
    EXPECT_NEAR(cutout.body_color().valueF(), 0.9, 0.01);
    EXPECT_NEAR(cutout.leg_color().hsvSaturationF(), 0.36, 0.01);
    EXPECT_NEAR(cutout.leg_color().valueF(), 0.72, 0.01);
    EXPECT_NEAR(cutout.head_color().hsvSaturationF(), 0.27, 0.01);
    EXPECT_NEAR(cutout.head_color().valueF(), 0.9, 0.01);
    cutout.set_random_color();
    EXPECT_NE(cutout.base_hue(), h);
}

TEST(FigureArtTest, HueShiftTurnsColoursAndKeepsAlpha) {
    QImage red(2, 1, QImage::Format_ARGB32);
    red.setPixelColor(0, 0, QColor(220, 40, 40, 255));
    red.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    // A shift of zero must give back the exact colour. Converting first makes the check
    // independent of the format hue_shifted() returns.
    const QImage same = hue_shifted(red, 0.0).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(same.pixelColor(0, 0), QColor(220, 40, 40, 255));
    const QImage turned = hue_shifted(red, 1.0 / 3.0).convertToFormat(QImage::Format_ARGB32);
    const QColor c = turned.pixelColor(0, 0);
    // A third of a turn takes red towards green.
    EXPECT_NEAR(c.hsvHueF(), 1.0 / 3.0, 0.06);
    EXPECT_EQ(c.alpha(), 255);
    EXPECT_EQ(turned.pixelColor(1, 0).alpha(), 0);
}

TEST(FigureArtTest, SvgPartsRenderOnceAndAreNotEmpty) {
    const ArtPart& head = FigureArt::element(QString::fromLatin1(FigureArt::ROBOT_SVG),
                                             QStringLiteral("robot_head"), 0.75);
    ASSERT_FALSE(head.image.isNull());
    EXPECT_GT(head.image.width(), 10);
    const QRgb centre = head.image.pixel(head.image.width() / 2, head.image.height() / 2);
    EXPECT_GT(qAlpha(centre), 0);
    const ArtPart& again = FigureArt::element(QString::fromLatin1(FigureArt::ROBOT_SVG),
                                              QStringLiteral("robot_head"), 0.75);
    // Comparing addresses shows that the second call returns the stored part instead of rendering
    // an equal one.
    EXPECT_EQ(&again, &head);
    const ArtPart& square =
        FigureArt::frame(QString::fromLatin1(FigureArt::SQUARE_SVG), 1.0, 1.0, 0.0, 0.75);
    EXPECT_GT(qAlpha(square.image.pixel(square.image.width() / 2, square.image.height() / 2)), 0);
}

TEST_F(FigureTest, EachSpriteFigureHasItsOwnHueOffset) {
    RobotDisplay a(random);
    RobotDisplay b(random);
    SquareDisplay c(random);
    // Two figures of one kind drawn from the same source must differ, or they would look alike on
    // the map.
    EXPECT_NE(a.hue_offset(), b.hue_offset());
    for (double offset : {a.hue_offset(), b.hue_offset(), c.hue_offset()}) {
        EXPECT_GE(offset, 0.0);
        EXPECT_LT(offset, 1.0);
    }
}

} // namespace
