/*
 * Checks the geometry and painting of the rings and circles drawn around figures. The geometry
 * tests compare corner points of polygons with points computed here from radius and angle. The
 * painting tests draw one item into an empty image and sample single pixels at chosen angles. Both
 * share one convention: a centre at (24, 24), with angles in radians that grow clockwise from 3
 * o'clock because y points down.
 */
#include "map/bomb_countdown_ring.h"
#include "map/radius_circle.h"
#include "map/target_ring.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

using map::BombCountdownRing;
using map::RadiusCircle;
using map::TargetRing;

constexpr double TURN = 2.0 * std::numbers::pi;
// A quarter turn back from 3 o'clock is 12 o'clock, where the full countdown ring begins.
constexpr double TOP = -TURN / 4.0;

// The centre of a 48 by 48 item. For example, radius 20 at TOP gives (24, 4), the topmost point of
// the outer edge.
QPointF on_ring(double radius, double angle) {
    return {24.0 + radius * std::cos(angle), 24.0 + radius * std::sin(angle)};
}

// The points come from sines and cosines, so they are compared with a tiny tolerance that covers
// rounding but no visible shift.
void expect_near_point(QPointF actual, QPointF expected, const char* what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

// The angles are absolute, not shares of the ring, and an empty list means that nothing is drawn.
struct BandCase {
    const char* name;
    double remaining_ms;
    // Expected bands in order: colour and the angle range each spans.
    std::vector<std::tuple<QColor, double, double>> bands;
};

class BombRingBands : public testing::TestWithParam<BandCase> {};

TEST_P(BombRingBands, StretchesStartAndEndAtTheirAngles) {
    const BandCase& c = GetParam();
    BombCountdownRing ring;
    ring.set_remaining_ms(c.remaining_ms);
    const QList<map::RingBand> bands = ring.bands();
    // The loop indexes the expected list by the ring's own count, so a different length has to
    // stop the test here.
    ASSERT_EQ(bands.size(), static_cast<qsizetype>(c.bands.size())) << c.name;
    for (qsizetype i = 0; i < bands.size(); ++i) {
        const auto& [colour, from, to] = c.bands[static_cast<std::size_t>(i)];
        const QPolygonF& polygon = bands[i].polygon;
        EXPECT_EQ(bands[i].colour, colour) << c.name << " band " << i;
        // Outer and inner edge have the same number of points. With ten points, 0 to 4 run along
        // the outer edge and 5 to 9 return along the inner one, so half - 1 and half are the two
        // corners at the end angle.
        const qsizetype half = polygon.size() / 2;
        // Outer circle from the start to the end, inner circle back.
        expect_near_point(polygon.first(), on_ring(20.0, from), c.name);
        expect_near_point(polygon[half - 1], on_ring(20.0, to), c.name);
        expect_near_point(polygon[half], on_ring(12.0, to), c.name);
        expect_near_point(polygon.last(), on_ring(12.0, from), c.name);
    }
}

const QColor GRAY = BombCountdownRing::colour_gray();
const QColor RED = BombCountdownRing::colour_red();
const QColor ORANGE = BombCountdownRing::colour_orange();

// The stretches follow from the default timing of 7000, 1000 and 5000 ms: grey ends at 1/7 of the
// turn, red at 5/7, orange at the full turn. What has elapsed is cut from the start. With 3500 ms
// left the cut is at 1/2, so grey is gone and red is shortened; with 1000 ms left it is at 6/7,
// inside orange.
INSTANTIATE_TEST_SUITE_P(Rings, BombRingBands,
                         testing::Values(BandCase{"full ring",
                                                  7000.0,
                                                  {{GRAY, TOP, TOP + TURN / 7.0},
                                                   {RED, TOP + TURN / 7.0, TOP + TURN * 5.0 / 7.0},
                                                   {ORANGE, TOP + TURN * 5.0 / 7.0, TOP + TURN}}},
                                         // Half the time left: the half from 6 o'clock back to 12,
                                         // in the colours of the second half of the bomb's life.
                                         BandCase{"half ring",
                                                  3500.0,
                                                  {{RED, TOP + TURN / 2.0, TOP + TURN * 5.0 / 7.0},
                                                   {ORANGE, TOP + TURN * 5.0 / 7.0, TOP + TURN}}},
                                         BandCase{"last stretch only",
                                                  1000.0,
                                                  {{ORANGE, TOP + TURN * 6.0 / 7.0, TOP + TURN}}},
                                         BandCase{"more than the total shows the full ring",
                                                  9000.0,
                                                  {{GRAY, TOP, TOP + TURN / 7.0},
                                                   {RED, TOP + TURN / 7.0, TOP + TURN * 5.0 / 7.0},
                                                   {ORANGE, TOP + TURN * 5.0 / 7.0, TOP + TURN}}},
                                         BandCase{"nothing left", 0.0, {}}),
                         [](const testing::TestParamInfo<BandCase>& info) {
                             // Test names may not contain blanks, so "full ring" becomes
                             // "full_ring". The cast matters because isalnum is undefined for
                             // negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

TEST(BombRingTest, NegativeRemainingIsStoredAsZeroAndDrawsNothing) {
    BombCountdownRing ring;
    ring.set_remaining_ms(-50.0);
    EXPECT_EQ(ring.remaining_ms(), 0.0);
    EXPECT_TRUE(ring.bands().isEmpty());
}

TEST(BombRingTest, AClampedTimingLeavesGreyAlone) {
    // The total of 0 is raised to 1, and the other two values cannot exceed it, so 500 and 200
    // both come down to 1. Grey then fills 1/1 of the ring and nothing is left for red.
    const auto timing = BombCountdownRing::Timing::clamped(0.0, 500.0, 200.0);
    EXPECT_EQ(timing, (BombCountdownRing::Timing{1.0, 1.0, 1.0}));

    BombCountdownRing ring(timing);
    EXPECT_DOUBLE_EQ(ring.gray_fraction(), 1.0);
    EXPECT_DOUBLE_EQ(ring.red_fraction(), 0.0);
    // Half of the total of 1 ms, so the remaining grey starts half a turn past the top.
    ring.set_remaining_ms(0.5);
    const QList<map::RingBand> bands = ring.bands();
    ASSERT_EQ(bands.size(), 1);
    EXPECT_EQ(bands[0].colour, GRAY);
    expect_near_point(bands[0].polygon.first(), on_ring(20.0, TOP + TURN / 2.0), "grey half");
}

TEST(BombRingTest, ARingMadeWithoutATimingTakesTheInitialOne) {
    BombCountdownRing ring;
    EXPECT_EQ(ring.timing(), (BombCountdownRing::Timing{7000.0, 1000.0, 5000.0}));
    // 1000 / 7000 is grey; red is what lies between the two limits, (5000 - 1000) / 7000.
    EXPECT_DOUBLE_EQ(ring.gray_fraction(), 1.0 / 7.0);
    EXPECT_DOUBLE_EQ(ring.red_fraction(), 4.0 / 7.0);
}

TEST(BombRingTest, ARingClampsTheTimingItIsMadeWith) {
    // The values go in unclamped this time, to show that the constructor corrects them itself and
    // callers need not do so.
    BombCountdownRing ring(BombCountdownRing::Timing{0.0, 500.0, 200.0});
    EXPECT_EQ(ring.timing(), (BombCountdownRing::Timing{1.0, 1.0, 1.0}));
}

TEST(BombRingTest, ExposeBelowArmDropsTheRedStretch) {
    // 1000 lies below 2000 and is raised to it. Red would then run from 2000 to 2000 and is left
    // out, not kept as an empty band, and orange starts at 2000 / 8000, a quarter turn past the
    // top.
    BombCountdownRing ring(BombCountdownRing::Timing::clamped(8000.0, 2000.0, 1000.0));
    EXPECT_DOUBLE_EQ(ring.timing().expose_ms, 2000.0);
    ring.set_remaining_ms(8000.0);
    const QList<map::RingBand> bands = ring.bands();
    ASSERT_EQ(bands.size(), 2);
    EXPECT_EQ(bands[0].colour, GRAY);
    EXPECT_EQ(bands[1].colour, ORANGE);
    expect_near_point(bands[1].polygon.first(), on_ring(20.0, TOP + TURN / 4.0), "orange start");
}

TEST(RingBand, ShortStretchStillHasFourPieces) {
    // A band of n pieces has n + 1 points on each edge, so 2 * (n + 1) in all. A full turn has 130
    // points, which is 64 pieces; an eighth has 8 pieces and 18 points. A sixteenth gives 4
    // pieces, and shorter spans stay at that number.
    struct Case {
        double span;
        qsizetype points;
    };
    for (const Case& c :
         {Case{TURN / 100.0, 10}, Case{TURN / 16.0, 10}, Case{TURN / 8.0, 18}, Case{TURN, 130}}) {
        const QPolygonF polygon = BombCountdownRing::band_polygon(1.0, 1.0 + c.span);
        EXPECT_EQ(polygon.size(), c.points) << c.span;
    }
    // A span of zero and one that runs backwards both give no polygon, so callers need not order
    // the angles first.
    EXPECT_TRUE(BombCountdownRing::band_polygon(2.0, 2.0).isEmpty());
    EXPECT_TRUE(BombCountdownRing::band_polygon(2.0, 1.0).isEmpty());
}

// Paints one item alone into a transparent image at its own coordinates.
QImage paint_item(QGraphicsItem& item, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new image holds undefined memory, and the tests read an alpha of 0 as "nothing was painted
    // here".
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Position and opacity are applied by a scene, which is bypassed here, so a ring with opacity
    // 0.9 still leaves its full colour in the image. The item gets no style option and no widget,
    // so this suits only items that do not use them.
    item.paint(&painter, nullptr, nullptr);
    return image;
}

// Coordinates are cut down to the pixel that contains the point: radius 13.5 at angle 0 is (37.5,
// 24) and reads pixel (37, 24).
QColor pixel_at(const QImage& image, double radius, double angle) {
    const QPointF p = on_ring(radius, angle);
    return image.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

// The fill is sampled beside the marks: off the armed stretch's middle line
// (radius 16) and between the exposed stretch's ticks.
TEST(BombRingTest, PaintsEachStretchInItsColour) {
    BombCountdownRing ring;
    EXPECT_DOUBLE_EQ(ring.opacity(), 0.9);
    EXPECT_EQ(ring.pos(), QPointF(-24, -24));
    ring.set_remaining_ms(7000.0);
    const QImage image = paint_item(ring, QSize(48, 48));
    // Ticks are dark, so orange is sampled half a step away from the one at 9 o'clock.
    const double between_ticks = TURN / 2.0 + BombCountdownRing::TICK_STEP / 2.0;
    // In turns from 3 o'clock, grey spans -0.25 to -0.107, red -0.107 to 0.464 and orange 0.464 to
    // 0.75. The samples lie at about -0.2, at 0 and just beside 0.5, each well inside its stretch.
    EXPECT_EQ(pixel_at(image, 16.0, TOP + 0.3).rgb(), GRAY.rgb());
    EXPECT_EQ(pixel_at(image, 13.5, 0.0).rgb(), RED.rgb());
    EXPECT_EQ(pixel_at(image, 16.0, between_ticks).rgb(), ORANGE.rgb());
    // The hole in the middle and the outside stay clear.
    EXPECT_EQ(image.pixelColor(24, 24).alpha(), 0);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);

    ring.set_remaining_ms(3500.0);
    const QImage half = paint_item(ring, QSize(48, 48));
    // 3 o'clock is a quarter turn past the top and was red before. With half the time gone it has
    // been cut away, while 9 o'clock is still to come.
    EXPECT_EQ(pixel_at(half, 16.0, 0.0).alpha(), 0);
    EXPECT_EQ(pixel_at(half, 16.0, between_ticks).rgb(), ORANGE.rgb());
}

// Each stretch is told by its shape too: the armed one carries a light line
// along its middle, the exposed one dark ticks across it, the unarmed one
// neither.
TEST(BombRingTest, EachStretchHasItsOwnMark) {
    BombCountdownRing ring;
    ring.set_remaining_ms(7000.0);
    const QList<map::RingBand> bands = ring.bands();
    // The marks are read by index, so a missing band must end the test first.
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[0].mark, map::RingBand::Mark::none);
    EXPECT_EQ(bands[1].mark, map::RingBand::Mark::middle_line);
    EXPECT_EQ(bands[2].mark, map::RingBand::Mark::ticks);
    const QImage image = paint_item(ring, QSize(48, 48));
    const auto lightness = [](const QColor& colour) { return colour.lightnessF(); };
    // Both samples have the same angle and differ only in radius, so the difference in lightness
    // comes from the line and not from another stretch. The margin is a fifth of the whole range
    // from black to white.
    EXPECT_GT(lightness(pixel_at(image, 16.0, 0.0)), lightness(pixel_at(image, 13.5, 0.0)) + 0.2)
        << "the middle line of the armed stretch";
    const double on_tick = TURN / 2.0;
    EXPECT_LT(lightness(pixel_at(image, 16.0, on_tick)),
              lightness(pixel_at(image, 16.0, on_tick + BombCountdownRing::TICK_STEP / 2.0)) - 0.2)
        << "a tick of the exposed stretch";
}

TEST(TargetRingTest, ClosedBandInItsColour) {
    TargetRing ring;
    EXPECT_EQ(ring.ring_color(), QColor::fromRgbF(0, 1, 0, 1));
    EXPECT_DOUBLE_EQ(ring.opacity(), 0.8);
    const QPolygonF& polygon = TargetRing::ring_polygon();
    // 49 points on each edge, or 48 pieces. The end at a full turn falls on the start, which
    // closes the band without a gap.
    ASSERT_EQ(polygon.size(), 98);
    expect_near_point(polygon.first(), on_ring(20.0, 0.0), "outer start");
    expect_near_point(polygon[48], on_ring(20.0, TURN), "outer end");
    expect_near_point(polygon[49], on_ring(12.0, TURN), "inner start");
    expect_near_point(polygon.last(), on_ring(12.0, 0.0), "inner end");

    // A colour unlike the default green, so the pixel below can show it only if the setter reached
    // the painting.
    const QColor blue = QColor::fromRgbF(0.1, 0.2, 0.9, 1.0);
    ring.set_ring_color(blue);
    EXPECT_EQ(ring.ring_color(), blue);
    const QImage image = paint_item(ring, QSize(48, 48));
    EXPECT_EQ(pixel_at(image, 16.0, 1.0).rgb(), blue.rgb());
    EXPECT_EQ(image.pixelColor(24, 24).alpha(), 0);
}

// A figure merely in range gets a dashed ring: the gaps show through where
// the preferred target's ring is whole.
TEST(TargetRingTest, TheDashedRingLeavesGaps) {
    TargetRing ring;
    ASSERT_EQ(ring.pattern(), TargetRing::Pattern::solid);
    ASSERT_EQ(TargetRing::dash_polygons().size(), TargetRing::DASH_COUNT);
    // One step holds a dash and the gap after it, counted from the top. The dash comes first, so
    // 0.3 of a step lies in it and 0.8 in the gap.
    const double step = TURN / TargetRing::DASH_COUNT;
    const double in_dash = -TURN / 4.0 + step * 0.3;
    const double in_gap = -TURN / 4.0 + step * 0.8;
    const QImage solid = paint_item(ring, QSize(48, 48));
    // The same spot is inked in the solid ring, so its being clear later is due to the pattern and
    // not to a badly chosen angle.
    EXPECT_GT(pixel_at(solid, 16.0, in_gap).alpha(), 0);
    ring.set_pattern(TargetRing::Pattern::dashed);
    const QImage dashed = paint_item(ring, QSize(48, 48));
    EXPECT_GT(pixel_at(dashed, 16.0, in_dash).alpha(), 0);
    EXPECT_EQ(pixel_at(dashed, 16.0, in_gap).alpha(), 0);
}

TEST(RadiusCircleTest, RadiusAtLeastOneAndOutlineAroundItsCentre) {
    RadiusCircle circle;
    EXPECT_EQ(circle.radius_px(), 50.0);
    // Zero is raised to 1, so a circle never shrinks to nothing.
    circle.set_radius_px(0.0);
    EXPECT_EQ(circle.radius_px(), 1.0);
    circle.set_radius_px(30.0);
    EXPECT_EQ(circle.minimum_size(), QSizeF(60.0, 60.0));
    const QPolygonF outline = circle.outline();
    ASSERT_EQ(outline.size(), RadiusCircle::CIRCLE_POINTS + 1);
    // The outline runs at radius 29.5 around (30, 30), half a pixel inside the 60 by 60 box, which
    // leaves room for the width of the line.
    expect_near_point(outline.first(), QPointF(59.5, 30.0), "east");
    // Point 16 lies a quarter turn on from the first; with y pointing down, that is south. The
    // extra point in the size repeats the first and closes the outline.
    expect_near_point(outline[16], QPointF(30.0, 59.5), "south");
    const QImage image = paint_item(circle, QSize(61, 61));
    // Pixel (59, 30) contains the east point (59.5, 30). The centre stays clear because the circle
    // is drawn as an outline without a fill.
    EXPECT_GT(image.pixelColor(59, 30).alpha(), 100);
    EXPECT_EQ(image.pixelColor(30, 30).alpha(), 0);
}

} // namespace
