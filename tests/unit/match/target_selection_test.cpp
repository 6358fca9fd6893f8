/*
 * Checks how a target is picked from the figures around the player and how that pick is marked. A
 * refresh runs select(), which lists the figures in range and scores them by facing and distance;
 * apply_bomb_override() then settles the final target, and mark_target_rings() writes the result
 * into the records. cycle_target() sets a lock between refreshes, and the pick follows it at the
 * next select(). The selection object carries the lock and the previous in-range list from one
 * refresh to the next, so several tests call select() repeatedly on the same object.
 */
#include "match/target_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>

namespace {

using match::FigureEntry;
using match::FigureRecords;
using match::TargetRingKind;
using match::TargetSelection;

constexpr double PI = std::numbers::pi;
const QString SELF_ID = QStringLiteral("me");

// The id also serves as the public number. The ring keeps the record's default, and a figure faces
// east unless told otherwise.
FigureEntry figure(const QString& id, double x, double y, int dir = 0) {
    match::FigureDisplayRecord record;
    record.publicNumber = id;
    record.x = x;
    record.y = y;
    record.dir = dir;
    return FigureEntry{id, record};
}

// A figure at a distance and an angle (degrees, clockwise from east on
// screen) from the point (100, 100).
FigureEntry figure_at(const QString& id, double distance, double degrees) {
    // Screen y grows downwards, so a positive sine points south: 30 units at 90 degrees is the
    // point (100, 130).
    const double radians = degrees * PI / 180.0;
    return figure(id, 100.0 + distance * std::cos(radians), 100.0 + distance * std::sin(radians));
}

// The figure's ring; none when there is no such figure.
std::optional<TargetRingKind> ring_of(const FigureRecords& figures, const QString& id) {
    for (const FigureEntry& entry : figures) {
        if (entry.entity_id == id) {
            return entry.record.targetRing;
        }
    }
    // Differs from TargetRingKind::None, so a misspelt id cannot pass for a figure without a ring.
    return std::nullopt;
}

TEST(TargetSelection, ASingleFigureInRangeIsPreferredWhateverThePlayerFaces) {
    // Runs through the eight directions and the stop code 8.
    for (int dir = 0; dir <= 8; ++dir) {
        TargetSelection selection;
        const FigureRecords figures{figure(SELF_ID, 100, 100, dir), figure_at("a", 30, 135)};
        selection.select(figures, SELF_ID, 53.0);
        EXPECT_EQ(selection.preferred_entity_id(), QStringLiteral("a")) << "facing " << dir;
        // The index counts within the in-range list, which leaves out the player's own figure: "a"
        // is second among the records but has index 0.
        EXPECT_EQ(selection.current_best_index(), 0);
    }
}

TEST(TargetSelection, RangeIncludesItsBoundaryAndKeepsTheOrderOfTheEntities) {
    TargetSelection selection;
    // With a range of 53, "far" lies 53.01 away and drops out, "edge" lies at exactly 53 and
    // stays, and "near" is 10 away.
    const FigureRecords figures{figure("far", 153.01, 100), figure("edge", 100, 153),
                                figure(SELF_ID, 100, 100), figure("near", 90, 100)};
    selection.select(figures, SELF_ID, 53.0);
    // "edge" comes first although "near" is closer, because the list is not sorted by distance.
    EXPECT_EQ(selection.in_range_ids(), (QStringList{"edge", "near"}));
}

TEST(TargetSelection, FacingBeatsDistanceInTheWorkedExample) {
    // East-facing player: A straight east at 50 units, B 10 degrees off at 10.
    const double score_a = TargetSelection::facing_score(50, 0, 0);
    const double b_dx = 10 * std::cos(10 * PI / 180);
    const double b_dy = 10 * std::sin(10 * PI / 180);
    const double score_b = TargetSelection::facing_score(b_dx, b_dy, 0);
    // No angle and 50 units give 0 - 50/1000 = -0.05. For B, 10 degrees are 0.1745 radians, so
    // -0.349 - 0.010 = -0.359. The higher score wins.
    EXPECT_DOUBLE_EQ(score_a, -0.05);
    EXPECT_NEAR(score_b, -0.359, 0.001);

    TargetSelection selection;
    // "b" stands before "a", so choosing "a" at index 1 cannot come from the order of the records.
    const FigureRecords figures{figure(SELF_ID, 100, 100, 0), figure("b", 100 + b_dx, 100 + b_dy),
                                figure("a", 150, 100)};
    selection.select(figures, SELF_ID, 53.0);
    EXPECT_EQ(selection.preferred_entity_id(), QStringLiteral("a"));
    EXPECT_EQ(selection.current_best_index(), 1);
}

struct AngleCase {
    const char* name;
    double degrees; // where the figure lies, clockwise from east
    // Codes step by 45 degrees clockwise from east: 2 is south, 4 west, 6 north. Code 8 counts as
    // east.
    int facing_code;
    double expected_difference; // radians, as an absolute value
};

[[maybe_unused]] void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << c.name;
}

class FacingAngleTest : public ::testing::TestWithParam<AngleCase> {};

TEST_P(FacingAngleTest, ScoreIsTwiceTheNegatedAngleMinusAThousandthOfTheDistance) {
    const AngleCase& c = GetParam();
    const double radians = c.degrees * PI / 180.0;
    const double dx = 20 * std::cos(radians);
    const double dy = 20 * std::sin(radians);
    // At 20 units the distance costs 0.02, so a quarter turn scores -2 * 1.5708 - 0.02, about
    // -3.162.
    EXPECT_NEAR(TargetSelection::facing_score(dx, dy, c.facing_code),
                -2.0 * c.expected_difference - 20.0 / 1000.0, 1e-9);
}

// The wrap rows matter most. Code 7 is 315 degrees and the figure lies at -45, a raw gap of 360
// that must count as zero. Likewise -35 against 315 must come out as 10 degrees, not 350.
INSTANTIATE_TEST_SUITE_P(
    Angles, FacingAngleTest,
    ::testing::Values(
        AngleCase{"EastFacedEast", 0, 0, 0.0}, AngleCase{"SouthFacedSouth", 90, 2, 0.0},
        AngleCase{"WestFacedWest", 180, 4, 0.0}, AngleCase{"NorthFacedNorth", -90, 6, 0.0},
        AngleCase{"NorthEastFacedNorthEastWrapsToZero", -45, 7, 0.0},
        AngleCase{"StopCodeFacesEast", 0, 8, 0.0}, AngleCase{"StopCodeSeesWestBehind", 180, 8, PI},
        AngleCase{"BehindIsPi", 180, 0, PI}, AngleCase{"SouthFacedNorthIsPi", 90, 6, PI},
        AngleCase{"QuarterTurnCounterClockwise", -90, 0, PI / 2},
        AngleCase{"QuarterTurnClockwise", 90, 0, PI / 2},
        AngleCase{"SouthWestFacedNorthWest", 135, 5, PI / 2},
        AngleCase{"SmallAngleAcrossTheWrap", -10, 0, 10 * PI / 180},
        AngleCase{"SmallAngleAcrossTheWrapFacingNorthEast", -35, 7, 10 * PI / 180}),
    [](const ::testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

TEST(TargetSelection, EqualScoresPreferTheFigureEarlierInTheEntities) {
    TargetSelection selection;
    // Mirror images about the east axis: the same angle and distance.
    const FigureRecords figures{figure(SELF_ID, 100, 100, 0), figure_at("first", 30, 20),
                                figure_at("second", 30, -20)};
    // Both figures score about -0.728, so a later figure must score strictly higher to replace an
    // earlier one.
    selection.select(figures, SELF_ID, 53.0);
    EXPECT_EQ(selection.preferred_entity_id(), QStringLiteral("first"));
}

// Three figures in range; the player faces the one in the middle (south).
FigureRecords three_in_range(int facing = 2) {
    // The in-range list is a, b, c with the indices 0, 1, 2, while in the records they stand at 1,
    // 2, 3 behind the player's own figure.
    return {figure(SELF_ID, 100, 100, facing), figure_at("a", 30, 0), figure_at("b", 30, 90),
            figure_at("c", 30, 180)};
}

struct CycleCase {
    const char* name;
    int facing; // 2 faces b (best index 1), 0 faces a (best index 0)
    // One step per press: 1 moves forward, -1 back. The two lists below need an entry for each
    // press.
    std::vector<int> presses;
    std::vector<int> locks;
    // The pick after the refresh that follows each press.
    std::vector<const char*> preferred;
};

[[maybe_unused]] void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

class CycleTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CycleTest, LockStepsThroughTheInRangeListAndTheNextRefreshPrefersIt) {
    const CycleCase& c = GetParam();
    TargetSelection selection;
    const FigureRecords figures = three_in_range(c.facing);
    selection.select(figures, SELF_ID, 53.0);
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
        const QString before = selection.preferred_entity_id();
        // Without a lock the step starts from the best index; with one it starts from the lock.
        selection.cycle_target(c.presses[i]);
        EXPECT_EQ(selection.locked_target_index(), c.locks[i]) << "press " << i;
        // The pick follows only at the next refresh.
        EXPECT_EQ(selection.preferred_entity_id(), before);
        selection.select(figures, SELF_ID, 53.0);
        EXPECT_EQ(selection.preferred_entity_id(), QString::fromLatin1(c.preferred[i]))
            << "press " << i;
    }
}

// Steps wrap at both ends of the three figures. From best index 1, forward gives 2, then 3 wraps
// to 0, then 1. From 0, back gives -1, which wraps to 2.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CycleTest,
    ::testing::Values(
        CycleCase{"ForwardFromBestIndexOne", 2, {1, 1, 1}, {2, 0, 1}, {"c", "a", "b"}},
        CycleCase{"BackwardFromBestIndexZero", 0, {-1}, {2}, {"c"}},
        CycleCase{"BackAndForth", 2, {-1, -1, 1}, {0, 2, 0}, {"a", "c", "a"}}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST(TargetSelection, TheLockHoldsWhileTheSameFiguresStayInRange) {
    TargetSelection selection;
    FigureRecords figures = three_in_range();
    selection.select(figures, SELF_ID, 53.0);
    selection.cycle_target(1);
    // The figures move but stay in range.
    figures[1].record.x += 5;
    // The distances become 35 and about 30.4, both well inside 53.
    figures[3].record.y += 5;
    selection.select(figures, SELF_ID, 53.0);
    EXPECT_EQ(selection.locked_target_index(), 2);
    // The player still faces "b", so without the lock the pick would be "b".
    EXPECT_EQ(selection.preferred_entity_id(), QStringLiteral("c"));
}

TEST(TargetSelection, AFigureEnteringOrLeavingTheRangeDropsTheLock) {
    for (const bool entering : {true, false}) {
        TargetSelection selection;
        FigureRecords figures = three_in_range();
        // About 283 units away, so "d" starts out of range, at index 4 of the records.
        figures.append(figure("d", 300, 300));
        selection.select(figures, SELF_ID, 53.0);
        selection.cycle_target(1);
        ASSERT_EQ(selection.locked_target_index(), 2);
        if (entering) {
            // At (110, 110) it is about 14 units away but 45 degrees off the facing, so "b"
            // remains the best once the lock is gone.
            figures[4].record.x = 110;
            figures[4].record.y = 110;
        } else {
            // "a" leaves; the locked "c" is still in range.
            figures[1].record.x = 400;
        }
        selection.select(figures, SELF_ID, 53.0);
        // The lock is an index, so it is worth something only while the list is unchanged. After
        // "a" leaves, "c" moves from 2 to 1 and the old index would point past the end.
        EXPECT_EQ(selection.locked_target_index(), -1) << (entering ? "entering" : "leaving");
        EXPECT_EQ(selection.preferred_entity_id(), QStringLiteral("b"));
    }
}

TEST(TargetSelection, WithoutAnOwnFigureNothingIsChosenAndTheLockWaits) {
    TargetSelection selection;
    FigureRecords figures = three_in_range();
    selection.select(figures, SELF_ID, 53.0);
    selection.cycle_target(1);

    figures.removeFirst();
    // Two ways to have no own figure: an id that matches no record, and no id at all.
    for (const QString& own : {SELF_ID, QString()}) {
        selection.select(figures, own, 53.0);
        EXPECT_TRUE(selection.in_range_ids().isEmpty());
        EXPECT_EQ(selection.current_best_index(), -1);
        EXPECT_TRUE(selection.preferred_entity_id().isEmpty());
        // The earlier list is kept rather than replaced by the empty one. The comparison on return
        // needs it, or the lock would be dropped.
        EXPECT_EQ(selection.previous_in_range_ids(), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(selection.locked_target_index(), 2);
        // With nothing in range there is nothing to step through, and the waiting lock must not
        // move.
        selection.cycle_target(1);
        EXPECT_EQ(selection.locked_target_index(), 2);
    }
    selection.apply_bomb_override(false, {});
    selection.mark_target_rings(figures);
    for (const FigureEntry& entry : figures) {
        EXPECT_EQ(entry.record.targetRing, TargetRingKind::None);
    }

    // The same figures back in range keep the lock.
    selection.select(three_in_range(), SELF_ID, 53.0);
    EXPECT_EQ(selection.preferred_entity_id(), QStringLiteral("c"));
}

TEST(TargetSelection, RingsAndListFlagsMarkThePreferredAndTheOthersInRange) {
    TargetSelection selection;
    FigureRecords figures = three_in_range();
    figures.append(figure("out", 300, 300));
    selection.select(figures, SELF_ID, 53.0);
    selection.apply_bomb_override(false, {});
    EXPECT_EQ(selection.preferred_target_id(), QStringLiteral("b"));
    // Records may carry the ring of an earlier refresh.
    figures[4].record.targetRing = TargetRingKind::Preferred;
    // Writes the ring of records out of range too, which is how the stale mark on "out" is
    // cleared.
    selection.mark_target_rings(figures);
    EXPECT_EQ(ring_of(figures, "a"), TargetRingKind::InRange);
    EXPECT_EQ(ring_of(figures, "b"), TargetRingKind::Preferred);
    EXPECT_EQ(ring_of(figures, "c"), TargetRingKind::InRange);
    EXPECT_EQ(ring_of(figures, "out"), TargetRingKind::None);
    EXPECT_EQ(ring_of(figures, SELF_ID), TargetRingKind::None);

    EXPECT_TRUE(selection.is_listed_as_preferred("b"));
    // The two flags overlap: the preferred figure is also listed as in range, whereas its ring
    // shows a single kind.
    EXPECT_TRUE(selection.is_listed_as_in_range("b"));
    EXPECT_FALSE(selection.is_listed_as_preferred("a"));
    EXPECT_TRUE(selection.is_listed_as_in_range("a"));
    EXPECT_FALSE(selection.is_listed_as_in_range("out"));
    EXPECT_FALSE(selection.is_listed_as_in_range(SELF_ID));
}

TEST(TargetSelection, AnOwnBombNamesItsTargetAndHidesEveryMark) {
    TargetSelection selection;
    FigureRecords figures = three_in_range();
    figures.append(figure("gone", 300, 300));
    selection.select(figures, SELF_ID, 53.0);
    // The bomb's target has walked out of range.
    selection.apply_bomb_override(true, QStringLiteral("gone"));
    // The bomb's target replaces the pick without having to be in range.
    EXPECT_EQ(selection.preferred_target_id(), QStringLiteral("gone"));
    selection.mark_target_rings(figures);
    for (const FigureEntry& entry : figures) {
        EXPECT_EQ(entry.record.targetRing, TargetRingKind::None) << entry.entity_id.toStdString();
        EXPECT_FALSE(selection.is_listed_as_preferred(entry.entity_id));
        EXPECT_FALSE(selection.is_listed_as_in_range(entry.entity_id));
    }

    // A bomb whose target is not named leaves the pick, but still no marks.
    selection.apply_bomb_override(true, QString());
    // The earlier pick from select() is still held, so it comes back without a new refresh.
    EXPECT_EQ(selection.preferred_target_id(), QStringLiteral("b"));
    EXPECT_FALSE(selection.is_listed_as_preferred("b"));
}

} // namespace
