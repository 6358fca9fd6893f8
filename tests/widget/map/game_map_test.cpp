/*
 * Drives a whole map panel through its setters and a frame loop advanced by hand, then reads back
 * markers, overlays, banner and result table. Entities arrive by set_entities: a new id is placed
 * at once, a known id gets a new target that later frames approach, and a missing id is removed or
 * flies out. Most tests share a fixture at scale 2, so a world position such as (100, 50) is
 * expected at pixel (200, 100). Time passes only when a test advances the loop or sets the manual
 * clock, which makes smoothing, pulsing and blinking exactly computable. A second, parameterised
 * fixture checks for several world shapes that what is drawn agrees with distances in the world.
 */
#include "map_fixture.h"

#include "map/bomb_countdown_ring.h"
#include "map/characters/character_figure.h"
#include "map/defuse_overlay.h"
#include "map/disaster_banner.h"
#include "map/disaster_overlay.h"
#include "map/entity_node.h"
#include "map/game_map.h"
#include "map/label_panel.h"
#include "map/map_canvas.h"
#include "map/radius_circle.h"
#include "map/world_scale.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>

namespace {

using map::EntityNode;
using map::GameMap;
using map_testing::figure;
using match::BannerPhase;
using match::FigureEntry;
using match::FigureRecords;
using match::HazardPhase;

// One step of the loop at 60 frames a second. The expected smoothing shares and fly-out distances
// below are worked out for exactly this step.
constexpr double ONE_FRAME = 1.0 / 60.0;

// A map panel whose map area is exactly 1280 x 720: twice the 640 x 360 world.
class GameMapTest : public testing::Test {
protected:
    // The members are all built before this body runs, so the map can be shown and laid out here
    // and every test starts at scale 2.
    GameMapTest() { map_testing::show_at_twice_the_world(map); }

    // Advances in separate steps of one frame, not one long step, because the tests count frames
    // and expect a share of the remaining way for each of them.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.advance(ONE_FRAME);
        }
    }
    // For ids that have a marker, since the record is dereferenced. Tests that expect a marker to
    // be gone ask map.marker() and compare with nullptr instead.
    EntityNode& node(const QString& id) {
        const GameMap::MarkerRecord* record = map.marker(id);
        EXPECT_NE(record, nullptr) << id.toStdString();
        return *record->node;
    }

    // Declared before the map that is built from them, so the loop, clock and random source are
    // still alive when the map is destroyed.
    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{3};
    GameMap map{loop, clock, random};
};

TEST_F(GameMapTest, MapAreaKeepsTheWorldsAspectAndScalesItByTwo) {
    EXPECT_EQ(map.map_area_size(), QSize(1280, 720));
    EXPECT_EQ(map.map_scale(), QPointF(2.0, 2.0));
}

// The first sync of an id has no earlier position to compare with, so the marker is put straight
// on its target, without smoothing, and has neither movement nor direction.
TEST_F(GameMapTest, NewFigureIsPlacedAtOnceAndNotMoving) {
    map.set_entities({figure("e1", 100, 50)}, QString());
    const GameMap::MarkerRecord* record = map.marker("e1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->node->pos(), QPointF(200, 100));
    EXPECT_EQ(record->pos, QPointF(200, 100));
    EXPECT_FALSE(record->node->figure().pending_moving());
    EXPECT_EQ(record->node->figure().pending_direction(), QPointF());
}

TEST_F(GameMapTest, MovingOnlyWhileThePositionChanges) {
    map.set_entities({figure("e1", 100, 50)}, QString());
    map.set_entities({figure("e1", 103, 54)}, QString());
    EXPECT_TRUE(node("e1").figure().pending_moving());
    // The step is (3, 4) in the world, of length 5, so the direction is the unit vector (3/5, 4/5)
    // = (0.6, 0.8).
    EXPECT_NEAR(node("e1").figure().pending_direction().x(), 0.6, 1e-9);
    EXPECT_NEAR(node("e1").figure().pending_direction().y(), 0.8, 1e-9);
    // The position is the same as in the last sync and only another argument differs, so an update
    // that moves nothing has to end the movement and clear the direction.
    map.set_entities({figure("e1", 103, 54, 3)}, QString());
    EXPECT_FALSE(node("e1").figure().pending_moving());
    EXPECT_EQ(node("e1").figure().pending_direction(), QPointF());
}

TEST_F(GameMapTest, RunningOnlyInWarningOutsideEveryShelter) {
    struct Case {
        HazardPhase phase;
        double x;
        bool running;
    };
    // Shelter at (100, 100) with radius 30; the rim is at x = 130.
    const Case cases[] = {
        {HazardPhase::Warning, 160.0, true},  {HazardPhase::Warning, 130.0, false},
        {HazardPhase::Warning, 100.0, false}, {HazardPhase::Disaster, 160.0, false},
        {HazardPhase::Calm, 160.0, false},    {HazardPhase::Other, 160.0, false},
        {HazardPhase::Warning, 131.0, true}};
    // Each case syncs the figure twice, from y 99 to y 100, because a figure must be moving before
    // it can run. At y 100 the distance to the shelter's centre is simply the difference in x: 130
    // gives 30, on the rim and still sheltered, while 131 gives 31 and runs. The empty sync at the
    // end removes the marker, so the next case starts without a previous position.
    for (const Case& c : cases) {
        map.set_disaster({.phase = c.phase, .shelters = {{.x = 100, .y = 100, .radius = 30}}});
        map.set_entities({figure("e1", c.x, 99)}, QString());
        map.set_entities({figure("e1", c.x, 100)}, QString());
        EXPECT_EQ(node("e1").figure().pending_running(), c.running)
            << static_cast<int>(c.phase) << " " << c.x;
        map.set_entities({}, QString());
    }
}

TEST_F(GameMapTest, OnlyTheOwnFigureShowsTheReachCircles) {
    map.set_entities({figure("e1", 100, 50), figure("e2", 200, 50)}, "e2");
    EXPECT_FALSE(node("e1").radius_circle().isVisible());
    EXPECT_TRUE(node("e2").radius_circle().isVisible());
    EXPECT_TRUE(node("e2").bomb_radius_circle().isVisible());
    // Reaches are world units and the circles are pixels: 52 * 2 = 104 for suspicion and 48 * 2 =
    // 96 for placing a bomb.
    EXPECT_EQ(node("e2").radius_circle().radius_px(), 104.0);
    EXPECT_EQ(node("e2").bomb_radius_circle().radius_px(), 96.0);
    EXPECT_EQ(node("e2").zValue(), EntityNode::Z_OWN);
    // The player's figure was eliminated: no circles anywhere.
    map.set_entities({figure("e1", 100, 50), figure("e2", 200, 50)}, QString());
    EXPECT_FALSE(node("e2").radius_circle().isVisible());
}

// Each frame leaves three quarters of the remaining way, so after n frames the marker has covered
// 1 - 0.75^n of it. Of 200 pixels that is 50 after one frame, about 164.4 after six and about
// 188.7 after ten.
TEST_F(GameMapTest, SmoothingCoversAQuarterOfTheRemainingWayPerFrame) {
    map.set_entities({figure("e1", 0, 0)}, QString());
    map.set_entities({figure("e1", 100, 0)}, QString());
    struct Step {
        int frames;
        double share;
    };
    int done = 0;
    // The frame counts are totals since the move, so the loop runs only the difference to the
    // previous step: 1, then 5, then 4 frames.
    for (const Step& step :
         {Step{1, 0.25}, Step{6, 1 - std::pow(0.75, 6)}, Step{10, 1 - std::pow(0.75, 10)}}) {
        frames(step.frames - done);
        done = step.frames;
        EXPECT_NEAR(node("e1").pos().x(), 200.0 * step.share, 1e-9) << step.frames;
        EXPECT_DOUBLE_EQ(node("e1").pos().y(), 0.0);
    }
    EXPECT_NEAR(node("e1").pos().x(), 188.7, 0.1);
}

TEST_F(GameMapTest, ResizeCarriesStandingMarkersSmoothlyToTheirNewPlaces) {
    map.set_entities({figure("e1", 320, 180)}, QString());
    EXPECT_EQ(node("e1").pos(), QPointF(640, 360));
    map.canvas().setFixedSize(640, 360);
    // No event loop runs here, so the events posted by the size change have to be delivered by
    // hand before the new scale can be read.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(map.map_scale(), QPointF(1.0, 1.0));
    frames(1);
    // The figure did not move in the world, but its target went from pixel 640 to 320 with the
    // scale. The first frame covers a quarter of those 320 pixels, which gives 560.
    EXPECT_NEAR(node("e1").pos().x(), 640 - 320 * 0.25, 1e-9);
    frames(5);
    // Six frames in all: 320 + 320 * 0.178 is about 377, so a resize uses the same smoothing as a
    // move.
    EXPECT_NEAR(node("e1").pos().x(), 320 + 320 * std::pow(0.75, 6), 1e-9);
}

TEST_F(GameMapTest, WorldOfNoSizeKeepsTheLastValidScale) {
    map.set_entities({figure("e1", 100, 50)}, "e1");
    // Zero width, zero height and negative sizes each leave no usable scale. The map must then
    // keep 2, and marker positions and circle radii must stay finite.
    for (const auto& [w, h] : {std::pair{0, 360}, std::pair{640, 0}, std::pair{-5, -5}}) {
        map.set_world_config(
            {.world_w = w, .world_h = h, .suspicion_radius = 52, .bomb_place_range = 48});
        map.set_entities({figure("e1", 110, 60)}, "e1");
        EXPECT_EQ(map.map_scale(), QPointF(2.0, 2.0)) << w << "x" << h;
        // The way from (200, 100) to (220, 120) is 20 pixels on each axis. After 30 frames 20 *
        // 0.75^30, about 0.004, is left, which is within the tolerance of 0.01.
        frames(30);
        EXPECT_NEAR(node("e1").pos().x(), 220.0, 0.01);
        EXPECT_NEAR(node("e1").pos().y(), 120.0, 0.01);
        EXPECT_TRUE(std::isfinite(node("e1").radius_circle().radius_px()));
        EXPECT_EQ(node("e1").radius_circle().radius_px(), 104.0);
    }
}

TEST_F(GameMapTest, WorldOfNoSizeBeforeAnyValidOneUsesScaleOne) {
    platform::FrameLoop other_loop;
    GameMap fresh{other_loop, clock, random};
    fresh.resize(800, 500);
    fresh.show();
    QCoreApplication::sendPostedEvents();
    // There is no earlier valid scale to keep here, so the scale falls back to 1 and world units
    // equal pixels: (30, 40) is drawn at (30, 40).
    fresh.set_world_config({.world_w = 0, .world_h = 0});
    EXPECT_EQ(fresh.map_scale(), QPointF(1.0, 1.0));
    fresh.set_entities({figure("e1", 30, 40)}, QString());
    EXPECT_EQ(fresh.marker("e1")->node->pos(), QPointF(30, 40));
}

// No frame is run between the syncs and the checks, so the marker has to go within the
// set_entities call itself.
TEST_F(GameMapTest, GoneFigureLosesItsMarkerAtOnceWhileTheFlyOutIsOff) {
    map.set_entities({figure("e1", 100, 50), figure("e2", 10, 10)}, QString());
    map.set_entities({figure("e2", 10, 10)}, QString());
    EXPECT_EQ(map.marker("e1"), nullptr);
    EXPECT_EQ(map.marker_count(), 1);
    map.set_entities({}, QString());
    EXPECT_EQ(map.marker_count(), 0);
}

TEST_F(GameMapTest, GoneFigureFliesOutUnsmoothedAndIsReleasedOffTheMap) {
    map.set_death_anim_enabled(true);
    map.set_entities({figure("e1", 320, 180)}, QString());
    map.set_entities({}, QString());
    // With the fly-out on, a gone figure keeps its record under its id until it has left the map,
    // so marker() still finds it.
    const GameMap::MarkerRecord* record = map.marker("e1");
    ASSERT_NE(record, nullptr);
    EntityNode* flying = record->node;
    EXPECT_TRUE(flying->is_dead());
    EXPECT_EQ(flying->zValue(), EntityNode::Z_FLYING);
    // Above the result overlay.
    EXPECT_GT(flying->zValue(), map.game_over_item().zValue());
    // Without a parent item its position is in scene coordinates, so nothing else on the map moves
    // it along or hides it.
    EXPECT_EQ(flying->parentItem(), nullptr);
    // Read before the frame, because the frame itself changes the velocity and the expected
    // position is computed from the starting value.
    const QPointF velocity = flying->fly_out_velocity();
    frames(1);
    // Moved by the fly-out alone: the smoothing would have left it in place.
    EXPECT_NEAR(flying->pos().y(), 360 + (velocity.y() + 1200 * ONE_FRAME) * ONE_FRAME, 1e-6);
    // A further sync that still lacks the id must neither restart the flight nor replace the
    // marker.
    map.set_entities({}, QString());
    EXPECT_EQ(map.marker("e1")->node, flying);
    int n = 0;
    // The limit of 600 frames, ten seconds, ends the loop even if the marker is never released, so
    // a failure shows in the checks below and not as a hang.
    while (map.marker("e1") != nullptr && n < 600) {
        frames(1);
        ++n;
    }
    EXPECT_EQ(map.marker("e1"), nullptr);
    // More than half a second of flight shows that the marker was not simply dropped at the next
    // frame.
    EXPECT_GT(n, 30);
    EXPECT_EQ(map.marker_count(), 0);
}

TEST_F(GameMapTest, FlyingMarkerIsReleasedAtTheFirstSyncAfterTheFlyOutGoesOff) {
    map.set_death_anim_enabled(true);
    map.set_entities({figure("e1", 320, 180)}, QString());
    map.set_entities({}, QString());
    frames(2);
    map.set_death_anim_enabled(false);
    // Switching the fly-out off removes nothing by itself; the marker goes with the next
    // set_entities, even one that is as empty as the last.
    EXPECT_NE(map.marker("e1"), nullptr);
    map.set_entities({}, QString());
    EXPECT_EQ(map.marker("e1"), nullptr);
}

// A figure whose id comes back while its old marker still flies out shows at
// once as a new, live marker at its place; the old one finishes its flight.
TEST_F(GameMapTest, ReturningIdGetsANewMarkerWhileTheOldOneFliesOn) {
    map.set_death_anim_enabled(true);
    map.set_entities({figure("e1", 100, 50)}, QString());
    map.set_entities({}, QString());
    frames(3);
    EntityNode* old_marker = map.marker("e1")->node;
    ASSERT_TRUE(old_marker->is_dead());

    // The id can map to only one record, so this sync moves the dead marker to the departing list
    // and creates a new one under the id. The new marker starts at its own target, (300, 100) * 2,
    // and not at the place of the old one.
    map.set_entities({figure("e1", 300, 100)}, QString());
    const GameMap::MarkerRecord* record = map.marker("e1");
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->node, old_marker);
    EXPECT_FALSE(record->node->is_dead());
    EXPECT_EQ(record->node->pos(), QPointF(600, 200));
    ASSERT_EQ(map.departing_markers().size(), 1u);
    EXPECT_EQ(map.departing_markers()[0], old_marker);

    const double old_y = old_marker->pos().y();
    // One frame has to move the departing marker and leave the live one alone, which shows that
    // both are handled separately although they share an id.
    frames(1);
    EXPECT_NE(old_marker->pos().y(), old_y);
    EXPECT_EQ(map.marker("e1")->node->pos(), QPointF(600, 200));
    for (int i = 0; i < 600 && !map.departing_markers().empty(); ++i) {
        frames(1);
    }
    EXPECT_TRUE(map.departing_markers().empty());
    // The end of the old flight must release only the old marker and not the record now held under
    // the same id.
    EXPECT_NE(map.marker("e1"), nullptr);
}

TEST_F(GameMapTest, OwnFootNoteGoesToTheOwnMarkerOnly) {
    // Set while there is no marker at all. The later call, made once e2 is known as the own
    // figure, decides the text and colour that are shown.
    map.set_self_foot_note("无人", {1, 1, 1, 1});
    map.set_entities({figure("e1", 100, 50), figure("e2", 10, 10)}, "e2");
    map.set_self_foot_note("你身上没有炸弹", {1.0, 0.82, 0.2, 1.0});
    EXPECT_TRUE(node("e2").foot_note_panel().isVisible());
    EXPECT_EQ(node("e2").foot_note_panel().text(), QStringLiteral("你身上没有炸弹"));
    EXPECT_EQ(node("e2").foot_note_panel().text_color(), QColor::fromRgbF(1.0, 0.82, 0.2, 1.0));
    EXPECT_FALSE(node("e1").foot_note_panel().isVisible());
}

// A figure at the map's edge keeps its foot note and head text on the map.
TEST_F(GameMapTest, PanelsOfAFigureAtTheEdgeStayOnTheMap) {
    FigureEntry left = figure("e1", 1, 100);
    left.record.headText = QStringLiteral("我宣誓我是机器人");
    left.record.headTextRemainingSec = 2.0;
    left.record.headTextKind = match::HeadTextKind::Oath;
    // At scale 2 the figures stand at pixels 2, 1278 and 640 of 1280. A panel centred over e1 or
    // e2 would reach past the edge, so it has to be shifted, while e3 has room on both sides.
    map.set_entities({left, figure("e2", 639, 200), figure("e3", 320, 200)}, "e2");
    map.set_self_foot_note("你身上没有炸弹，4秒内无法再次拆弹", {1, 1, 1, 1});
    // Mid pop-out, while the panels are grown.
    frames(3);
    // Mapping the panel's rectangle to the scene includes its current growth in the pop-out, so
    // the check holds for the size really drawn and not for the resting size.
    const auto scene_span = [](const map::LabelPanel& panel) {
        return panel.mapRectToScene(QRectF(QPointF(), panel.size()));
    };
    EXPECT_GE(scene_span(node("e1").head_panel()).left(), 0.0);
    EXPECT_LE(scene_span(node("e2").foot_note_panel()).right(), 1280.0);
    EXPECT_GE(scene_span(node("e1").number_panel()).left(), 0.0);
    // Away from the edges a panel stays centred over its figure.
    const map::LabelPanel& centred = node("e3").number_panel();
    // The position is relative to the figure, so minus half the width means exactly centred, with
    // no shift towards either side.
    EXPECT_DOUBLE_EQ(centred.pos().x(), -centred.size().width() / 2);
}

// The given text and blinking count only if the view is shown and its phase is not idle. Otherwise
// the banner stays visible with its standing text, steady and in the slightly darker grey.
TEST_F(GameMapTest, TopBannerRule) {
    map.set_top_banner(
        {.show = true, .text = "灾难预警", .blinking = true, .phase = BannerPhase::Idle});
    EXPECT_EQ(map.banner().text(), QStringLiteral("别杀机器人！"));
    EXPECT_FALSE(map.banner().blinking());
    EXPECT_EQ(map.banner().phase(), BannerPhase::Idle);
    map.set_top_banner(
        {.show = true, .text = "灾难预警", .blinking = true, .phase = BannerPhase::Warning});
    EXPECT_EQ(map.banner().text(), QStringLiteral("灾难预警"));
    EXPECT_TRUE(map.banner().blinking());
    EXPECT_EQ(map.banner().text_colour(), QColor::fromRgbF(0.95, 0.95, 0.95, 1.0));
    map.set_top_banner(
        {.show = false, .text = "x", .blinking = true, .phase = BannerPhase::Warning});
    EXPECT_EQ(map.banner().text(), QStringLiteral("别杀机器人！"));
    EXPECT_TRUE(map.banner().isVisible());
    EXPECT_EQ(map.banner().text_colour(), QColor::fromRgbF(0.9, 0.9, 0.9, 1.0));
}

TEST_F(GameMapTest, BannerBarAndBlinkingFollowTheClock) {
    map.set_banner_cd_bar({.visible = true, .ratio = 0.5, .colour = {0.9, 0.3, 0.2, 1.0}});
    frames(1);
    map::DisasterBanner& banner = map.banner();
    EXPECT_TRUE(banner.bar()->isVisible());
    // The bar's width is a share of the inner width in whole pixels, hence the tolerance of one
    // pixel.
    EXPECT_NEAR(banner.bar()->width(), banner.inner()->width() * 0.5, 1.0);
    EXPECT_EQ(banner.bar()->height(), banner.inner()->height());
    map.set_banner_cd_bar({.visible = true, .ratio = 0.0});
    frames(1);
    EXPECT_FALSE(banner.bar()->isVisible());
    // A ratio above 1 is cut to 1, so the bar cannot grow wider than the banner, and a ratio of 0
    // hides it altogether.
    map.set_banner_cd_bar({.visible = true, .ratio = 7.0});
    EXPECT_EQ(banner.bar_ratio(), 1.0);

    map.set_top_banner(
        {.show = true, .text = "宣誓冷却", .blinking = true, .phase = BannerPhase::OathCd});
    struct Case {
        std::int64_t ms;
        double opacity;
    };
    // 0.6 + 0.4 * (0.5 + 0.5 sin(ms / 250)).
    for (const Case& c : {Case{0, 0.8}, Case{393, 0.6 + 0.4 * (0.5 + 0.5 * std::sin(1.572))},
                          Case{1178, 0.6 + 0.4 * (0.5 + 0.5 * std::sin(4.712))}}) {
        clock.set_ms(c.ms);
        // Setting the clock alone changes nothing on the banner; the opacity is taken from the
        // clock when a frame runs.
        frames(1);
        EXPECT_NEAR(banner.text_opacity(), c.opacity, 1e-6) << c.ms;
    }
    EXPECT_NEAR(banner.text_opacity(), 0.6, 1e-4);
    banner.set_message("宣誓冷却", false);
    // The last blink left the text at its dimmest. A message that does not blink must restore full
    // opacity at once, without waiting for a frame.
    EXPECT_DOUBLE_EQ(banner.text_opacity(), 1.0);
}

TEST_F(GameMapTest, DefuseOverlayShowsItsKeyAndAShrinkingBar) {
    map::DefuseOverlay& overlay = map.defuse_overlay();
    EXPECT_EQ(overlay.text(), QStringLiteral("你被安置炸弹，立即按I键拆除！"));
    EXPECT_FALSE(overlay.isVisible());
    // Asking for the overlay with no time left keeps it hidden, so both the flag and a ratio above
    // 0 are needed.
    map.set_defuse_overlay({.visible = true, .ratio = 0.0});
    EXPECT_FALSE(overlay.isVisible());
    map.set_defuse_overlay({.visible = true, .ratio = 1.5});
    frames(1);
    // The overlay has just become visible, so its layout has to be carried out before the row's
    // width is final. The frame after it then lets the fill be compared with that width.
    QCoreApplication::sendPostedEvents();
    frames(1);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.ratio(), 1.0);
    EXPECT_GE(overlay.inner()->width(), 640);
    EXPECT_EQ(overlay.fill()->width(), overlay.progress_row()->width());
    map.set_defuse_overlay({.visible = true, .ratio = 0.25});
    frames(1);
    EXPECT_NEAR(overlay.fill()->width(), overlay.progress_row()->width() * 0.25, 1.0);
    map.set_defuse_overlay({.visible = false, .ratio = 0.25});
    EXPECT_FALSE(overlay.isVisible());
}

TEST(GameMapKeyName, DefuseTextTakesTheKeyBindingsName) {
    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{1};
    // The last argument turns an action into the name of its key. The answer is F only for
    // "defuse", so a question for another action would put a question mark into the text.
    GameMap map{loop, clock, random, nullptr,
                [](const QString& action) { return action == "defuse" ? "F" : "?"; }};
    EXPECT_EQ(map.defuse_overlay().text(), QStringLiteral("你被安置炸弹，立即按F键拆除！"));
}

TEST_F(GameMapTest, HazardOverlayTintsAndPulsesShelters) {
    map::DisasterOverlay& overlay = map.disaster_overlay();
    // The overlay covers the whole panel and not just the map area, so the disc centres checked
    // below include the offset of the canvas within the panel.
    EXPECT_EQ(overlay.geometry(), map.rect());
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(overlay.draws_tint());

    map.set_disaster(
        {.phase = HazardPhase::Warning, .shelters = {{.x = 320, .y = 180, .radius = 40}}});
    EXPECT_TRUE(overlay.draws_tint());
    const QPoint area = map.canvas().mapTo(&map, QPoint(0, 0));
    struct Case {
        std::int64_t ms;
        double alpha;
    };
    // The alpha is 0.5 times a factor that swings between 0.55 and 1. At 0 ms the factor is 0.775
    // and the alpha 0.3875; 440 / 280 is near a quarter turn and gives 0.5; 1319 / 280 is near
    // three quarters and gives 0.275.
    for (const Case& c : {Case{0, 0.5 * 0.775},
                          Case{440, 0.5 * (0.55 + 0.45 * (0.5 + 0.5 * std::sin(440.0 / 280)))},
                          Case{1319, 0.5 * (0.55 + 0.45 * (0.5 + 0.5 * std::sin(1319.0 / 280)))}}) {
        const QList<map::DisasterOverlay::Disc> discs = overlay.discs(c.ms);
        ASSERT_EQ(discs.size(), 1);
        // The shelter at (320, 180) with radius 40 doubles to (640, 360) and 80 pixels, measured
        // from the corner of the map area.
        EXPECT_NEAR(discs[0].centre.x(), area.x() + 640, 1e-9);
        EXPECT_NEAR(discs[0].centre.y(), area.y() + 360, 1e-9);
        EXPECT_DOUBLE_EQ(discs[0].radius, 80.0);
        EXPECT_NEAR(discs[0].colour.alphaF(), c.alpha, 0.005) << c.ms;
    }
    // Pulsing shelters redraw every frame.
    int before = overlay.redraw_requests();
    frames(3);
    EXPECT_EQ(overlay.redraw_requests(), before + 3);

    // Warning without shelters: the tint alone, no redraw per frame.
    map.set_disaster({.phase = HazardPhase::Warning});
    // Counted again after the change of state, so that a redraw caused by set_disaster itself does
    // not count as one per frame.
    before = overlay.redraw_requests();
    frames(3);
    EXPECT_EQ(overlay.redraw_requests(), before);
    EXPECT_TRUE(overlay.discs(0).isEmpty());

    // Another phase tints and draws without pulsing, one the client does
    // not know included.
    map.set_disaster(
        {.phase = HazardPhase::Disaster, .shelters = {{.x = 10, .y = 10, .radius = 5}}});
    EXPECT_NEAR(overlay.discs(440).at(0).colour.alphaF(), 0.5, 0.003);
    map.set_disaster({.phase = HazardPhase::Other, .shelters = {{.x = 10, .y = 10, .radius = 5}}});
    EXPECT_TRUE(overlay.draws_tint());
    EXPECT_NEAR(overlay.discs(440).at(0).colour.alphaF(), 0.5, 0.003);

    // A world of no size: the tint alone.
    map.set_world_config({.world_w = 0, .world_h = 360});
    EXPECT_TRUE(overlay.draws_tint());
    // Unlike the markers, which keep the last valid scale, shelters are left out while the world
    // has no size. The tint needs no scale and stays.
    EXPECT_TRUE(overlay.discs(0).isEmpty());
}

TEST_F(GameMapTest, ReadyOverlayButtonReadsCancelOrReady) {
    QSignalSpy ready(&map, &GameMap::ready_pressed);
    auto* button = map.findChild<QPushButton*>("ReadyBtn");
    ASSERT_NE(button, nullptr);
    map.set_lobby_ready_overlay({.visible = true, .is_ready = true});
    EXPECT_TRUE(map.ready_overlay().isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("取消"));
    map.set_lobby_ready_overlay({.visible = true, .is_ready = false});
    EXPECT_EQ(button->text(), QStringLiteral("就绪"));
    button->click();
    EXPECT_EQ(ready.count(), 1);
    // Hiding the overlay also resets the button, even though is_ready is still true, so it does
    // not come back later with a stale label.
    map.set_lobby_ready_overlay({.visible = false, .is_ready = true});
    EXPECT_FALSE(map.ready_overlay().isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("就绪"));
}

TEST_F(GameMapTest, ResultTableRowsColoursAndPanelStyles) {
    QSignalSpy leave(&map, &GameMap::game_over_leave_pressed);
    QSignalSpy rematch(&map, &GameMap::game_over_rematch_pressed);
    EXPECT_FALSE(map.game_over_item().isVisible());
    EXPECT_EQ(map.game_over_item().zValue(), 10.0);

    // The first row is complete and is the player's own. The second has only an id, so it shows
    // what stands in for each missing value: "#?", a general name and 0.0 seconds.
    const match::GameOverView lost{.show = true,
                                   .result_rows = {{.publicNumber = "3",
                                                    .nickname = "<b>阿明</b>",
                                                    .survivalSec = 61.25,
                                                    .outcome = "被炸死",
                                                    .entityId = "e3"},
                                                   {.entityId = "e4"}},
                                   .own_entity_id = "e3",
                                   .is_winner = false};
    map.set_game_over(lost);
    EXPECT_TRUE(map.game_over_item().isVisible());
    QList<QList<QLabel*>> rows = map.result_rows();
    ASSERT_EQ(rows.size(), 3);
    QStringList header;
    for (QLabel* label : rows[0]) {
        header << label->text();
    }
    EXPECT_EQ(header, QStringList({"玩家", "昵称", "存活时间", "结局"}));
    ASSERT_EQ(rows[1].size(), 4);
    EXPECT_EQ(rows[1][0]->text(), QStringLiteral("#3"));
    // The nickname is text from a player. The label must show its tags literally, so both the text
    // and the plain format are checked.
    EXPECT_EQ(rows[1][1]->text(), QStringLiteral("<b>阿明</b>"));
    EXPECT_EQ(rows[1][1]->textFormat(), Qt::PlainText);
    // 61.25 is exact in binary and lies midway between two tenths, so this fixes that ties are
    // rounded up.
    EXPECT_EQ(rows[1][2]->text(), QStringLiteral("61.3 秒"));
    EXPECT_EQ(rows[1][3]->text(), QStringLiteral("被炸死"));
    EXPECT_EQ(rows[2][0]->text(), QStringLiteral("#?"));
    EXPECT_EQ(rows[2][1]->text(), QStringLiteral("玩家"));
    EXPECT_EQ(rows[2][2]->text(), QStringLiteral("0.0 秒"));
    for (QLabel* label : rows[1]) {
        // Compared as 8-bit values, because two QColor objects can differ in their stored
        // precision or colour model and still look the same.
        EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(),
                  GameMap::own_row_lost().rgba());
    }
    for (QLabel* label : rows[2]) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), GameMap::other_row().rgba());
    }
    EXPECT_GE(rows[1][0]->minimumWidth(), 48);
    EXPECT_GE(rows[1][1]->minimumWidth(), 100);
    EXPECT_GE(rows[1][2]->minimumWidth(), 80);
    EXPECT_EQ(map.panel_style(), GameMap::PanelStyle::Lose);

    match::GameOverView won = lost;
    won.is_winner = true;
    map.set_game_over(won);
    // Fetched again after each new view, so the checks read the labels of the current table and
    // not those of the one before.
    rows = map.result_rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1][0]->palette().color(QPalette::WindowText).rgba(),
              GameMap::own_row_won().rgba());
    EXPECT_EQ(map.panel_style(), GameMap::PanelStyle::Win);

    // An empty own id matches no row, so the loser colour must not appear although is_winner is
    // false. The first row is the header and is skipped.
    match::GameOverView nobody = lost;
    nobody.own_entity_id.clear();
    map.set_game_over(nobody);
    for (const QList<QLabel*>& row : map.result_rows().mid(1)) {
        EXPECT_EQ(row[0]->palette().color(QPalette::WindowText).rgba(),
                  GameMap::other_row().rgba());
    }

    map.findChild<QPushButton*>("LeaveBtn");
    // Searched below the result overlay, so a button of the same name elsewhere in the panel
    // cannot be clicked by mistake.
    auto* leave_button = map.game_over_overlay().findChild<QPushButton*>("LeaveBtn");
    auto* rematch_button = map.game_over_overlay().findChild<QPushButton*>("RematchBtn");
    ASSERT_NE(leave_button, nullptr);
    ASSERT_NE(rematch_button, nullptr);
    leave_button->click();
    rematch_button->click();
    EXPECT_EQ(leave.count(), 1);
    EXPECT_EQ(rematch.count(), 1);
    map.set_game_over({});
    EXPECT_FALSE(map.game_over_item().isVisible());
}

// A ring takes the map's timing when its marker is made. The ring of e0 therefore keeps 7000, 1000
// and 5000, even though the later sync updates e0 as well.
TEST_F(GameMapTest, BombRingTimingReachesOnlyRingsMadeAfterwards) {
    map.set_entities({{"e0", {.bombRemainingMs = 5000.0}}}, QString());
    map.set_bomb_ring_timing({.total_ms = 10000, .arm_ms = 2000, .expose_ms = 6000});
    map.set_entities({{"e0", {.bombRemainingMs = 5000.0}}, {"e1", {.bombRemainingMs = 5000.0}}},
                     QString());
    EXPECT_EQ(node("e1").bomb_ring().timing(), (map::BombCountdownRing::Timing{10000, 2000, 6000}));
    EXPECT_TRUE(node("e1").bomb_ring().isVisible());
    EXPECT_EQ(node("e0").bomb_ring().timing(), (map::BombCountdownRing::Timing{7000, 1000, 5000}));
}

TEST_F(GameMapTest, BombRingTimingIsClampedAsItIsTaken) {
    map.set_bomb_ring_timing({.total_ms = 0, .arm_ms = 500, .expose_ms = 200});
    map.set_entities({{"e1", {.bombRemainingMs = 0.5}}}, QString());
    // The total of 0 is raised to 1, and the two marks, 500 and 200, are cut to that total, so no
    // mark lies beyond the end of the countdown.
    EXPECT_EQ(node("e1").bomb_ring().timing(), (map::BombCountdownRing::Timing{1, 1, 1}));
}

TEST_F(GameMapTest, ANewMapStartsFromTheInitialRingTiming) {
    map.set_bomb_ring_timing({.total_ms = 10000, .arm_ms = 2000, .expose_ms = 6000});
    // Built while the first map still holds the changed timing, which shows that the timing
    // belongs to one map and is not shared between maps.
    GameMap next_match{loop, clock, random};
    next_match.set_entities({{"e1", {.bombRemainingMs = 5000.0}}}, QString());
    const GameMap::MarkerRecord* record = next_match.marker("e1");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->node->bomb_ring().timing(), (map::BombCountdownRing::Timing{}));
}

TEST_F(GameMapTest, FiguresAnimateAtTheFixedUpdate) {
    map.set_entities({figure("e1", 100, 50)}, QString());
    map.set_entities({figure("e1", 104, 50)}, QString());
    // The syncs only record that the figure moves. The animation is chosen by the next frame, so
    // there is none until the loop advances.
    EXPECT_EQ(node("e1").figure().current_animation(), QString());
    frames(1);
    EXPECT_NE(node("e1").figure().current_animation(), QString());
}

// A world of some shape, laid out by the map panel itself in a wide panel.
struct WorldShape {
    const char* name;
    int world_w;
    int world_h;
};

// GoogleTest finds this by argument lookup and prints the shape's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const WorldShape& shape, std::ostream* os) {
    *os << shape.name;
}

class DrawnAgreesWithTheWorld : public testing::TestWithParam<WorldShape> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() works here. Events
    // are delivered twice, first to settle the panel's own size and then to settle whatever the
    // new world shape changes in the layout.
    DrawnAgreesWithTheWorld() {
        map.resize(1296, 826);
        map.show();
        QCoreApplication::sendPostedEvents();
        map.set_world_config({.world_w = GetParam().world_w,
                              .world_h = GetParam().world_h,
                              .suspicion_radius = 52,
                              .bomb_place_range = 48});
        QCoreApplication::sendPostedEvents();
    }

    // Points around a centre at the given share of a radius, in the four
    // axis directions and the four diagonals.
    static QList<QPointF> around(QPointF centre, double radius, double share) {
        QList<QPointF> points;
        for (int step = 0; step < 8; ++step) {
            const double angle = step * M_PI / 4.0;
            points.append(centre + QPointF(std::cos(angle), std::sin(angle)) * radius * share);
        }
        return points;
    }
    EntityNode& node(const QString& id) { return *map.marker(id)->node; }
    // Where a marker is drawn, in the panel's pixels (the hazard overlay's).
    QPointF drawn(const QString& id) {
        const QPointF area = map.canvas().viewport()->mapTo(&map, QPoint(0, 0));
        return area + map.marker(id)->node->pos();
    }

    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{5};
    GameMap map{loop, clock, random};
};

TEST_P(DrawnAgreesWithTheWorld, TheWorldIsCentredInTheMapAreaWithOneScale) {
    const QSizeF area = map.map_area_size();
    const map::WorldPlacement placement = map.world_placement();
    EXPECT_EQ(map.map_scale(), QPointF(placement.scale, placement.scale));
    const QRectF world = placement.world_rect(GetParam().world_w, GetParam().world_h);
    // As large as fits: it touches two opposite edges, with equal bars
    // beside or above and below it.
    EXPECT_GE(world.left(), -1e-9);
    EXPECT_GE(world.top(), -1e-9);
    // Equal distances on the left and right, and at the top and bottom, mean that the world is
    // centred. On the axis that fills the area both are 0.
    EXPECT_NEAR(world.left(), area.width() - world.right(), 1e-9);
    EXPECT_NEAR(world.top(), area.height() - world.bottom(), 1e-9);
    EXPECT_TRUE(std::abs(world.width() - area.width()) < 1e-9 ||
                std::abs(world.height() - area.height()) < 1e-9);
    // The floor is drawn where the world is; the overlays keep the whole
    // area, so the result table has its room whatever the world's shape.
    EXPECT_EQ(map.canvas().world_rect(), world);
    map.set_game_over({.show = true});
    EXPECT_EQ(map.game_over_item().geometry(), QRectF(QPointF(0, 0), area));
}

TEST_P(DrawnAgreesWithTheWorld, AFigureIsDrawnInsideAShelterExactlyWhenItStandsInIt) {
    const QPointF centre(GetParam().world_w / 2.0, GetParam().world_h / 2.0);
    // A quarter of the shorter side keeps the shelter and all test points within the world. In the
    // tall world of 360 x 640 the radius is 90, so the points lie 85.5 and 94.5 units from the
    // centre.
    const double radius = std::min(GetParam().world_w, GetParam().world_h) / 4.0;
    map.set_disaster({.phase = HazardPhase::Disaster,
                      .shelters = {{.x = centre.x(), .y = centre.y(), .radius = radius}}});
    for (const double share : {0.95, 1.05}) {
        for (const QPointF& point : around(centre, radius, share)) {
            // A new figure is drawn at its place at once, without smoothing.
            map.set_entities({}, QString());
            map.set_entities({figure("e1", point.x(), point.y())}, QString());
            const QList<map::DisasterOverlay::Disc> discs = map.disaster_overlay().discs(0);
            ASSERT_EQ(discs.size(), 1);
            const QPointF offset = drawn("e1") - discs[0].centre;
            const bool drawn_inside = std::hypot(offset.x(), offset.y()) <= discs[0].radius;
            EXPECT_EQ(drawn_inside, share < 1.0)
                << "figure at " << point.x() << "," << point.y() << " share " << share;
        }
    }
}

TEST_P(DrawnAgreesWithTheWorld, AFigureIsDrawnInsideAReachCircleExactlyWhenItIsInReach) {
    const QPointF me(GetParam().world_w / 2.0, GetParam().world_h / 2.0);
    // The pointer to a member function lets one loop ask the same marker for either circle. The
    // reaches must equal those that the fixture gives to set_world_config.
    const struct {
        const char* name;
        double reach;
        map::RadiusCircle& (EntityNode::*circle)();
    } circles[] = {{"bomb", 48.0, &EntityNode::bomb_radius_circle},
                   {"suspicion", 52.0, &EntityNode::radius_circle}};
    for (const auto& circle : circles) {
        // For the reach of 48 the points lie 43.2 and 52.8 units away, clear of the rim on both
        // sides, so rounding cannot decide the result.
        for (const double share : {0.9, 1.1}) {
            for (const QPointF& point : around(me, circle.reach, share)) {
                map.set_entities({}, QString());
                // Passing e0 as the own id is what gives it the reach circles that are measured
                // below.
                map.set_entities({figure("e0", me.x(), me.y()), figure("e1", point.x(), point.y())},
                                 "e0");
                const QPointF offset = drawn("e1") - drawn("e0");
                const double radius_px = (node("e0").*circle.circle)().radius_px();
                EXPECT_EQ(std::hypot(offset.x(), offset.y()) <= radius_px, share < 1.0)
                    << circle.name << " reach, figure at " << point.x() << "," << point.y();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DrawnAgreesWithTheWorld,
    testing::Values(WorldShape{"wide_default", 640, 360}, WorldShape{"square", 640, 640},
                    WorldShape{"tall", 360, 640}, WorldShape{"very_wide", 1200, 300}),
    [](const testing::TestParamInfo<WorldShape>& info) { return info.param.name; });

} // namespace

namespace {

// Hazard clarity leaves the figures as bright under a warning as in calm,
// while the tint still darkens the floor and the banner; without it the
// tint covers the figures too.
TEST_F(GameMapTest, HazardClarityKeepsFiguresAboveTheTint) {
    map.set_entities({figure("e7", 320, 180)}, QString());
    frames(3);
    const EntityNode& marker = node("e7");
    // The figure's centre and a patch of floor away from it, in the panel.
    const QPoint on_figure = map.canvas().viewport()->mapTo(
        &map, map.canvas().mapFromScene(marker.pos() + QPointF(0, -8)));
    const QPoint on_floor = map.canvas().viewport()->mapTo(&map, QPoint(60, 60));
    // Renders the whole panel afresh on every call and returns the grey value, 0 to 255, of one
    // pixel. All overlays lying above that point are therefore included.
    const auto brightness_at = [this](QPoint at) {
        QCoreApplication::sendPostedEvents();
        return qGray(map.grab().toImage().pixel(at));
    };
    // The calm values have to be read before the warning is set, since every later value is
    // compared with them.
    const int figure_calm = brightness_at(on_figure);
    const int floor_calm = brightness_at(on_floor);
    const int banner_calm = brightness_at(QPoint(map.width() / 2, 4));

    // A warning without shelters has a tint that does not pulse, so the readings differ by the
    // clarity setting and not by the moment they are taken.
    map.set_disaster({.phase = HazardPhase::Warning, .shelters = {}});
    frames(1);
    const int figure_tinted = brightness_at(on_figure);
    map.set_hazard_clarity(true);
    frames(1);
    const int figure_clear = brightness_at(on_figure);
    const int floor_clear = brightness_at(on_floor);
    const int banner_clear = brightness_at(QPoint(map.width() / 2, 4));
    const QString dir = QStringLiteral(CLIENT_BINARY_DIR "/pictures");
    QDir().mkpath(dir);
    EXPECT_TRUE(map.grab().save(dir + QStringLiteral("/hazard-clarity-on.png")));
    map.set_hazard_clarity(false);
    frames(1);
    EXPECT_TRUE(map.grab().save(dir + QStringLiteral("/hazard-clarity-off.png")));
    std::printf("figure calm %d, tinted %d, clear %d; floor %d -> %d; banner %d -> %d\n",
                figure_calm, figure_tinted, figure_clear, floor_calm, floor_clear, banner_calm,
                banner_clear);
    EXPECT_LT(figure_tinted, figure_calm - 20) << "without clarity the tint covers the figure";
    EXPECT_NEAR(figure_clear, figure_calm, 3) << "with clarity the figure stays as in calm";
    EXPECT_LT(floor_clear, floor_calm) << "the floor is still tinted";
    // Only a difference is asked for, because a translucent tint can darken or brighten what lies
    // beneath it, depending on the colour there.
    EXPECT_NE(banner_clear, banner_calm) << "the banner is still tinted";
}

} // namespace
