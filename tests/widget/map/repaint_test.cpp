// The map panel repaints only what changed: a still map paints nothing, a
// walking figure repaints around itself, a calm hazard overlay never asks
// for a repaint, and whatever was repainted piece by piece looks exactly as
// a fresh render of the whole panel.

#include "map_fixture.h"
#include "rendered_pixels.h"

#include "map/call_layer.h"
#include "map/disaster_banner.h"
#include "map/disaster_overlay.h"
#include "map/entity_node.h"
#include "map/game_map.h"
#include "map/map_canvas.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

namespace {

using map::GameMap;
using map_testing::figure;
using match::BannerPhase;
using match::HazardPhase;

// Counts the paints of one widget and where they fell.
class PaintCounter final : public QObject {
public:
    // The filter sees a paint event before the widget does. The widget has to exist already when
    // its counter is made.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Returning false passes the event on, so the widget still paints itself and counting
        // changes nothing on screen.
        return false;
    }
    // Paints add up until this is called, so a test calls it right before the stretch it wants to
    // measure.
    void reset() {
        paints = 0;
        painted = QRegion();
    }
    int paints = 0;
    QRegion painted;
};

const QList<match::ShelterRecord> SHELTERS = {{.x = 320, .y = 200, .radius = 60},
                                              {.x = 120, .y = 120, .radius = 40}};

class MapRepaint : public testing::Test {
protected:
    MapRepaint() {
        map_testing::show_at_twice_the_world(map);
        clock.set_ms(1000);
    }

    // One frame as the program runs it: the loop, then the paints.
    void frames(int n) {
        // The manual clock and the frame loop are separate sources of time, so both move on by
        // about a sixtieth of a second. Events are processed last, because the paints requested
        // during the step are delivered there.
        for (int i = 0; i < n; ++i) {
            clock.advance_ms(16);
            loop.advance(1.0 / 60.0);
            QApplication::processEvents();
        }
    }

    // Frames until nothing moves any more (pop-outs, smoothing, walks).
    void settle() {
        // Both the map and the loop must be at rest. The limit of 600 frames, about ten seconds of
        // simulated time, turns a map that never rests into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 600 && (map.animating() || loop.needs_frames()); ++i) {
            frames(1);
        }
        ASSERT_FALSE(map.animating());
        // Two more frames deliver repaints still queued from the last movement, which would
        // otherwise count against the caller's next measurement.
        frames(2);
    }

    // An item's bounding rectangle leaves out its children, so both are joined. The result is in
    // viewport coordinates, the same ones canvas_paints collects, and can be compared with its
    // region directly. The marker must exist.
    QRectF marker_extent(const char* id) {
        const map::EntityNode& node = *map.marker(QString::fromLatin1(id))->node;
        const QRectF scene = node.mapRectToScene(node.boundingRect() | node.childrenBoundingRect());
        return map.canvas().mapFromScene(scene).boundingRect();
    }

    // What the window shows now, painted piece by piece.
    QImage on_screen() {
        // Pending paints have to land first. The grab then reads the window's pixels as they
        // stand, without asking the panel to render itself again.
        QApplication::processEvents();
        return map.windowHandle()
            ->screen()
            ->grabWindow(map.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The same panel rendered anew from scratch.
    QImage fresh() { return map.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The order of these members matters: the map is built from the loop, clock and random source,
    // and the counters attach to widgets of the map. Destruction runs the other way round, so the
    // counters go first.
    platform::FrameLoop loop;
    platform::ManualClock clock;
    platform::RandomSource random{7};
    GameMap map{loop, clock, random};
    PaintCounter canvas_paints{*map.canvas().viewport()};
    PaintCounter overlay_paints{map.disaster_overlay()};
};

TEST_F(MapRepaint, AStillMapPaintsNothingAndAsksForNoFrames) {
    map.set_entities({figure("e1", 100, 100), figure("e2", 500, 300), figure("e3", 300, 60)},
                     QStringLiteral("e1"));
    settle();
    // Showing the figures for the first time paints, so counting starts after the map has settled.
    canvas_paints.reset();
    overlay_paints.reset();

    // The controller refreshes with the same figures, as every patch does.
    for (int i = 0; i < 10; ++i) {
        map.set_entities({figure("e1", 100, 100), figure("e2", 500, 300), figure("e3", 300, 60)},
                         QStringLiteral("e1"));
        frames(6);
    }
    // Sixty frames and ten identical updates have passed by now. A setter that requested a repaint
    // without comparing old and new values would show up here.
    EXPECT_EQ(canvas_paints.paints, 0);
    EXPECT_EQ(overlay_paints.paints, 0);
    EXPECT_FALSE(map.animating());
    EXPECT_FALSE(loop.needs_frames());
}

TEST_F(MapRepaint, AWalkingFigureRepaintsOnlyAroundItself) {
    map.set_entities({figure("e1", 100, 100), figure("e2", 540, 300)}, QStringLiteral("e1"));
    settle();
    // The extent before the walk is kept because the walker's old place has to be repainted too,
    // to erase it there.
    const QRectF before = marker_extent("e1");
    const QRectF still = marker_extent("e2");
    canvas_paints.reset();

    map.set_entities({figure("e1", 130, 110), figure("e2", 540, 300)}, QStringLiteral("e1"));
    frames(1);
    EXPECT_TRUE(map.animating());
    settle();
    const QRectF after = marker_extent("e1");

    ASSERT_GT(canvas_paints.paints, 0);
    // One frame's repaint at a time, each around the walker.
    const QRect around = (before | after).toAlignedRect().adjusted(-4, -4, 4, 4);
    // The region has gathered the whole walk, so its bounding rectangle spans start and end. Four
    // pixels of slack on each side allow for rounding and soft edges.
    EXPECT_TRUE(around.contains(canvas_paints.painted.boundingRect()))
        << "painted " << canvas_paints.painted.boundingRect().x() << ","
        << canvas_paints.painted.boundingRect().y() << " "
        << canvas_paints.painted.boundingRect().width() << "x"
        << canvas_paints.painted.boundingRect().height();
    EXPECT_FALSE(canvas_paints.painted.intersects(still.toAlignedRect()));
    // A bound that does not depend on marker_extent: 1280 / 3 is 426 pixels. If the extents
    // themselves grew to the size of the panel, the containment check above would pass without
    // proving anything.
    EXPECT_LT(canvas_paints.painted.boundingRect().width(), 1280 / 3);
}

TEST_F(MapRepaint, ACalmOverlayNeverAsksForARepaint) {
    map.set_entities({figure("e1", 100, 100)}, QStringLiteral("e1"));
    settle();
    map::DisasterOverlay& overlay = map.disaster_overlay();
    // Requests are compared as well as paints, since Qt may merge several update requests into a
    // single paint.
    const int before = overlay.redraw_requests();
    overlay_paints.reset();

    for (int i = 0; i < 8; ++i) {
        // The remaining time differs in each round, from 10 down to 3 seconds, yet in the calm
        // phase that change must not reach the screen.
        map.set_disaster({.phase = HazardPhase::Calm, .remaining_sec = 10.0 - i});
        map.set_world_config({.world_w = 640, .world_h = 360});
        map.set_banner_cd_bar({.visible = false});
        frames(2);
    }
    EXPECT_EQ(overlay.redraw_requests(), before);
    EXPECT_EQ(overlay_paints.paints, 0);

    // A warning tints: the overlay repaints, then pulses only its discs.
    map.set_disaster({.phase = HazardPhase::Warning, .remaining_sec = 3.0, .shelters = SHELTERS});
    frames(1);
    EXPECT_GT(overlay.redraw_requests(), before);
    // The first frame of the warning may repaint beyond the discs for the tint, so it is dropped
    // from the count before the pulse is measured.
    overlay_paints.reset();
    frames(3);
    QRegion discs;
    // The discs are asked for at one moment while the painted region covers three frames. The
    // three pixels of slack absorb the difference in radius as well as rounding.
    for (const map::DisasterOverlay::Disc& disc : overlay.discs(clock.monotonic_ms())) {
        discs += QRectF(disc.centre - QPointF(disc.radius, disc.radius),
                        QSizeF(2 * disc.radius, 2 * disc.radius))
                     .toAlignedRect()
                     .adjusted(-3, -3, 3, 3);
    }
    ASSERT_GT(overlay_paints.paints, 0);
    // Subtracting leaves whatever was painted outside the discs; an intersection test would miss
    // such a spill.
    EXPECT_TRUE((overlay_paints.painted - discs).isEmpty());
}

TEST_F(MapRepaint, ACallThatStandsStillIsNotRepaintedEveryFrame) {
    PaintCounter call_paints{map.call_layer()};
    match::FigureEntry caller = figure("e1", 200, 150);
    caller.record.headText = QStringLiteral("我宣誓效忠人类！");
    caller.record.headTextRemainingSec = 3.0;
    caller.record.headTextKind = match::HeadTextKind::Oath;
    map.set_entities({caller}, QStringLiteral("e1"));
    // Past the pop-out (0.1 s): the call holds still until it fades (at
    // 0.75 s).
    frames(15);
    // Without a visible panel, zero paints would prove nothing. Fifteen frames are 0.25 s and the
    // 25 below bring it to about 0.67 s, still short of the fade.
    ASSERT_FALSE(map.call_layer().shown_panels().empty());
    call_paints.reset();
    canvas_paints.reset();
    frames(25);
    EXPECT_EQ(call_paints.paints, 0);
    EXPECT_EQ(canvas_paints.paints, 0);

    // Moving, it is repainted where it was and where it is.
    caller.record.x += 20;
    map.set_entities({caller}, QStringLiteral("e1"));
    frames(3);
    EXPECT_GT(call_paints.paints, 0);
}

TEST_F(MapRepaint, ABannerBarThatStandsStillIsNotRepainted) {
    PaintCounter banner_paints{map.banner()};
    map.set_top_banner(
        {.show = true, .text = QStringLiteral("灾难来临"), .phase = BannerPhase::Warning});
    map.set_banner_cd_bar({.visible = true, .ratio = 0.5, .colour = {0.9, 0.5, 0.1, 1.0}});
    frames(3);
    banner_paints.reset();
    for (int i = 0; i < 10; ++i) {
        // The same values are sent again on purpose: setting an unchanged bar must not count as a
        // change.
        map.set_banner_cd_bar({.visible = true, .ratio = 0.5, .colour = {0.9, 0.5, 0.1, 1.0}});
        frames(2);
    }
    EXPECT_EQ(banner_paints.paints, 0);
    EXPECT_FALSE(map.animating());

    // A running bar repaints; a blinking text asks for every frame.
    map.set_banner_cd_bar({.visible = true, .ratio = 0.4, .colour = {0.9, 0.5, 0.1, 1.0}});
    frames(1);
    EXPECT_GT(banner_paints.paints, 0);
    map.set_top_banner({.show = true,
                        .text = QStringLiteral("灾难来临"),
                        .blinking = true,
                        .phase = BannerPhase::Warning});
    frames(1);
    EXPECT_TRUE(map.animating());
}

// One look of the panel. The name serves both the saved picture and the test's own name.
struct LookCase {
    const char* name;
    HazardPhase phase;
    BannerPhase banner;
    bool clarity;
};

// GoogleTest finds this function by its argument's type and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class HazardLook : public MapRepaint, public testing::WithParamInterface<LookCase> {};

// Figures walk, shelters pulse, the bar runs: repainted piece by piece, the
// window shows what a render of the whole panel shows.
TEST_P(HazardLook, PieceByPieceRepaintsMatchAFreshRender) {
    const LookCase& c = GetParam();
    map.set_hazard_clarity(c.clarity);
    // In the calm case shelters, banner and bar are all left out, so that case compares the bare
    // map.
    const bool tinted = c.phase != HazardPhase::Calm;
    map.set_disaster({.phase = c.phase,
                      .remaining_sec = 3.0,
                      .shelters = tinted ? SHELTERS : QList<match::ShelterRecord>{}});
    map.set_top_banner({.show = tinted, .text = QStringLiteral("灾难来临"), .phase = c.banner});
    map.set_banner_cd_bar({.visible = tinted, .ratio = 0.7, .colour = {0.9, 0.5, 0.1, 1.0}});
    // e1 and e4 stand in the shelter at (120, 120) and e2 in the one at (320, 200), so figures and
    // pulsing discs overlap. e3 stands clear of both.
    match::FigureRecords figures{figure("e1", 100, 100), figure("e2", 330, 210),
                                 figure("e3", 560, 300), figure("e4", 120, 125)};
    map.set_entities(figures, QStringLiteral("e1"));
    // Pulsing shelters never stand still; everything else does by then.
    frames(90);

    for (int step = 1; step <= 4; ++step) {
        // Over the four steps e1 goes from x 100 to 148, e3 from y 300 to 264, and the bar from
        // 0.7 to 0.3.
        figures[0].record.x += 12;
        figures[2].record.y -= 9;
        map.set_entities(figures, QStringLiteral("e1"));
        map.set_banner_cd_bar(
            {.visible = tinted, .ratio = 0.7 - 0.1 * step, .colour = {0.9, 0.5, 0.1, 1.0}});
        frames(5);
    }
    frames(20);

    // The manual clock does not move between the two pictures, so a pulsing shelter has the same
    // radius in both and an exact comparison is possible.
    const QImage shown = on_screen();
    const QImage rendered = fresh();
    // Saved before the comparison, so the picture is there to look at when the comparison fails.
    ASSERT_TRUE(rendered.save(map_test::picture_path(QStringLiteral("hazard-%1").arg(c.name))));
    // The loop below reads both images at the same coordinates and relies on equal sizes.
    ASSERT_EQ(shown.size(), rendered.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            differing += shown.pixel(x, y) != rendered.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, HazardLook,
    testing::Values(LookCase{"calm", HazardPhase::Calm, BannerPhase::Idle, false},
                    LookCase{"warning", HazardPhase::Warning, BannerPhase::Warning, false},
                    LookCase{"disaster", HazardPhase::Disaster, BannerPhase::Disaster, false},
                    LookCase{"warning-clarity", HazardPhase::Warning, BannerPhase::Warning, true},
                    LookCase{"disaster-clarity", HazardPhase::Disaster, BannerPhase::Disaster,
                             true}),
    [](const testing::TestParamInfo<LookCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "warning-clarity"
        // becomes "warning_clarity". The picture's file name keeps the hyphen.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
