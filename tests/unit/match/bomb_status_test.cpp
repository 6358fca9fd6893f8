/*
 * Checks how BombStatus turns the bomb list of the room state into what the player sees and hears.
 * One path, track(), writes the remaining time into the figure records, counts bombs on the player
 * and announces newly placed ones; the other, defuse(), works out the prompt and overlay and plays
 * a cue on new exposure. Both carry memory from call to call, so tests repeat them on an edited
 * room as successive refreshes would. Cues and feed lines are collected through callbacks, and
 * time is the server time stored in the state.
 */
#include "fake_room.h"
#include "match/bomb_status.h"
#include "recording_views.h"
#include "room/schemas/bomb.h"
#include "room/schemas/game_state.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using BF = room::schemas::GameStateBombFields;
using GS = room::schemas::GameStateFields;
using match::BombStatus;
using match::FigureEntry;
using match::FigureRecords;
using test_support::FakeRoom;

const QString LOCAL_ID = QStringLiteral("me");

// A record with only the public number filled in, the number that feed lines show after "#".
FigureEntry figure(const QString& id, const QString& number) {
    match::FigureDisplayRecord record;
    record.publicNumber = number;
    return FigureEntry{id, record};
}

const match::FigureDisplayRecord& record_of(const FigureRecords& figures, const QString& id) {
    for (const FigureEntry& entry : figures) {
        if (entry.entity_id == id) {
            return entry.record;
        }
    }
    // Static, so the reference returned after a failed search stays valid. ADD_FAILURE marks the
    // test as failed but lets it run on.
    static const match::FigureDisplayRecord none;
    ADD_FAILURE() << "no record for " << id.toStdString();
    return none;
}

class BombStatusTest : public ::testing::Test {
protected:
    // A bomb placed at the given server time, placed_at_ms none for absent.
    room::StateRecord& bomb(const QString& placer, const QString& target,
                            std::optional<double> placed_at_ms = 0.0, bool exposed = false) {
        // The record is handed back by reference so that a test can change it later, for example
        // to expose a bomb already on the player.
        room::StateRecord& added = room.add_bomb(placer, target);
        if (placed_at_ms) {
            added.slot(BF::placedAtMs) = FakeRoom::number(*placed_at_ms);
        }
        added.slot(BF::exposed) = FakeRoom::flag(exposed);
        return added;
    }
    void server_time(double ms) { room.set_field(GS::serverTimeMs, FakeRoom::number(ms)); }
    // Leaves an empty list in place. This is not the same as clear_field(GS::bombs), which takes
    // the list away and makes track() keep more of its memory.
    void clear_bombs() { room.list_at(GS::bombs).items().clear(); }

    // The defuse step, shown on the recording views as the match controller
    // shows it.
    void defuse(const QString& own = LOCAL_ID) {
        const BombStatus::View view = status.update_defuse_status(room.root(), own);
        ui.set_defuse_prompt(view.defuse_prompt);
        map.set_defuse_overlay(view.defuse_overlay);
    }

    // Changes the records passed in: the ring's time is written into the carrier's entry.
    BombStatus::OwnBombs track(FigureRecords& figures, const QString& own = LOCAL_ID) {
        return status.track_bombs(room.root(), own, figures);
    }

    FakeRoom room;
    match::MatchTiming timing;
    test_support::RecordingGameMap map;
    test_support::RecordingGameUi ui;
    QStringList cues;
    QStringList feed;
    // Stands below timing, cues and feed, which it is built with or whose addresses its callbacks
    // reach through this. Changes a test makes to timing later still take effect.
    BombStatus status{timing, [this](const QString& c) { cues.append(c); },
                      [this](const QString& line) { feed.append(line); }};
    FigureRecords figures{figure(LOCAL_ID, "1"), figure("a", "21"), figure("b", "22"),
                          figure("c", "23")};
};

// With several own bombs the first in the list gets the ring and the last gives the target and its
// number. The ring shows 7'000 - (10'000 - 9'000) = 6'000 ms; the bomb on "b" gets none, though it
// too is still running.
TEST_F(BombStatusTest, TwoOwnBombsRingTheFirstAndNameTheLast) {
    server_time(10'000);
    bomb(LOCAL_ID, "a", 9'000);
    bomb("c", LOCAL_ID, 9'500);
    bomb(LOCAL_ID, "b", 9'800);
    const BombStatus::OwnBombs own = track(figures);

    EXPECT_TRUE(own.has_own_bomb);
    EXPECT_EQ(own.own_bomb_target, QStringLiteral("b"));
    EXPECT_EQ(record_of(figures, "a").bombRemainingMs, std::optional<double>(6'000));
    EXPECT_FALSE(record_of(figures, "b").bombRemainingMs.has_value());
    EXPECT_EQ(status.last_my_bomb_target_public_number(), QStringLiteral("22"));
    EXPECT_EQ(status.bombs_on_me_count(), 1);
    EXPECT_EQ(cues, (QStringList{"set-bomb", "set-bomb"}));
    EXPECT_EQ(feed, (QStringList{"[你对#21安置了炸弹]", "[你对#22安置了炸弹]"}));
    EXPECT_EQ(status.reported_place_bomb_targets(), (QStringList{"a", "b"}));
}

// The bomb on "a" has used up its 7'000 ms exactly. The one on "b" has 6'000 ms left but does not
// take over the ring, because the first own bomb decides.
TEST_F(BombStatusTest, AnOwnFirstBombThatRanOutShowsNoRingAtAll) {
    server_time(20'000);
    bomb(LOCAL_ID, "a", 13'000);
    bomb(LOCAL_ID, "b", 19'000);
    track(figures);
    for (const FigureEntry& entry : figures) {
        EXPECT_FALSE(entry.record.bombRemainingMs.has_value()) << entry.entity_id.toStdString();
    }
}

TEST_F(BombStatusTest, TheCarrierShowsTheBombsRemainingMilliseconds) {
    // Placed 2.5 s of server time ago, with the default length of 7 s.
    server_time(102'500);
    bomb(LOCAL_ID, "c", 100'000);
    track(figures);
    EXPECT_EQ(record_of(figures, "c").bombRemainingMs, std::optional<double>(4'500));

    // A longer bomb from the state's configuration; an absent placing time
    // counts as 0.
    timing.bomb_duration_ms = 200'000;
    clear_bombs();
    bomb(LOCAL_ID, "c", std::nullopt);
    // New records, so the 4'500 written above cannot be mistaken for a result of the second call.
    FigureRecords fresh{figure(LOCAL_ID, "1"), figure("c", "23")};
    track(fresh);
    EXPECT_EQ(record_of(fresh, "c").bombRemainingMs, std::optional<double>(200'000 - 102'500));
}

// A bomb may sit on a figure that is not among the records; it is still the player's own and is
// announced, with "?" for the number.
TEST_F(BombStatusTest, ATargetWithoutARecordIsAnnouncedAsAQuestionMark) {
    bomb(LOCAL_ID, "elsewhere");
    const BombStatus::OwnBombs own = track(figures);
    EXPECT_EQ(feed, QStringList{"[你对#?安置了炸弹]"});
    EXPECT_EQ(own.own_bomb_target, QStringLiteral("elsewhere"));
    // No record: the last target number stays as it was.
    EXPECT_TRUE(status.last_my_bomb_target_public_number().isEmpty());
}

// Announced targets are remembered, which keeps the second refresh silent. A refresh with an empty
// list drops "a" from that memory, so a later bomb on the same figure is announced afresh.
TEST_F(BombStatusTest, EachNewTargetIsAnnouncedOnceUntilItsBombHasGone) {
    bomb(LOCAL_ID, "a");
    track(figures);
    track(figures);
    EXPECT_EQ(cues.size(), 1);

    clear_bombs();
    track(figures);
    EXPECT_TRUE(status.reported_place_bomb_targets().isEmpty());

    bomb(LOCAL_ID, "a");
    track(figures);
    EXPECT_EQ(cues, (QStringList{"set-bomb", "set-bomb"}));
    EXPECT_EQ(feed.size(), 2);
}

// What the refresh after the player's bomb has gone finds, and the remembered number expected
// then, empty for forgotten.
struct BombGoneCase {
    const char* name;
    // The carrier is still among the figures after the player's bomb went.
    bool carrier_lives;
    // Another player's bomb stays on the carrier.
    bool other_bomb_stays;
    const char* number_after;
};

[[maybe_unused]] void PrintTo(const BombGoneCase& c, std::ostream* os) {
    *os << c.name;
}

class BombGoneTest : public BombStatusTest, public ::testing::WithParamInterface<BombGoneCase> {};

// The number waits for the line about the carrier's death only when the
// carrier went with the bomb; a bomb gone from a living carrier was defused
// and kills nobody, so a later death of that figure is not the player's kill.
TEST_P(BombGoneTest, TheLastTargetNumberOutlivesTheBombOnlyWithItsCarrier) {
    const BombGoneCase& c = GetParam();
    bomb(LOCAL_ID, "a");
    track(figures);
    ASSERT_EQ(status.last_my_bomb_target_public_number(), QStringLiteral("21"));

    clear_bombs();
    // Keeps the list from being empty and the carrier from being free of bombs: the number must
    // hang on the player's own bomb, not on just any bomb there.
    if (c.other_bomb_stays) {
        bomb("c", "a");
    }
    FigureRecords after{figure(LOCAL_ID, "1"), figure("b", "22"), figure("c", "23")};
    if (c.carrier_lives) {
        after.append(figure("a", "21"));
    }
    track(after);
    EXPECT_EQ(status.last_my_bomb_target_public_number(), QString::fromUtf8(c.number_after));
    // Later refreshes change nothing more.
    track(after);
    EXPECT_EQ(status.last_my_bomb_target_public_number(), QString::fromUtf8(c.number_after));
}

INSTANTIATE_TEST_SUITE_P(
    Carriers, BombGoneTest,
    ::testing::Values(BombGoneCase{"CarrierWentWithTheBomb", false, false, "21"},
                      BombGoneCase{"DefusedCarrierLives", true, false, ""},
                      BombGoneCase{"DefusedWhileAnotherBombStays", true, true, ""}),
    [](const ::testing::TestParamInfo<BombGoneCase>& info) {
        return std::string(info.param.name);
    });

// Four bombs, three of them on the player and two of those exposed. The exposed one on "a" must
// enter neither count.
TEST_F(BombStatusTest, ExposedBombsOnThePlayerAreCountedApart) {
    bomb("a", LOCAL_ID, 0.0, true);
    bomb("b", LOCAL_ID, 0.0, false);
    bomb("c", LOCAL_ID, 0.0, true);
    bomb("c", "a", 0.0, true);
    track(figures);
    EXPECT_EQ(status.bombs_on_me_count(), 3);
    EXPECT_EQ(status.exposed_bombs_on_me_count(), 2);
    clear_bombs();
    track(figures);
    EXPECT_EQ(status.exposed_bombs_on_me_count(), 0);
}

// A state without a bomb list says nothing about which bombs have gone, so announced targets and
// the last number survive it. An empty list would clear the announced targets.
TEST_F(BombStatusTest, WithoutBombsOnlyTheCountIsReset) {
    bomb(LOCAL_ID, "a");
    bomb("b", LOCAL_ID);
    bomb("c", LOCAL_ID);
    track(figures);
    EXPECT_EQ(status.bombs_on_me_count(), 2);

    room.clear_field(GS::bombs);
    const BombStatus::OwnBombs own = track(figures);
    EXPECT_FALSE(own.has_own_bomb);
    EXPECT_EQ(status.bombs_on_me_count(), 0);
    EXPECT_EQ(status.reported_place_bomb_targets(), QStringList{"a"});
    EXPECT_EQ(status.last_my_bomb_target_public_number(), QStringLiteral("21"));

    // The same bomb in a list again is not announced a second time.
    bomb(LOCAL_ID, "a");
    track(figures);
    EXPECT_EQ(cues.size(), 1);
}

TEST_F(BombStatusTest, NoneElementsAndAbsentIdsAreSkipped) {
    // A default-built element is a none value instead of a bomb record.
    room.list_at(GS::bombs).items().emplace_back();
    room::StateRecord& bare = room.add_bomb(LOCAL_ID, LOCAL_ID);
    // The ids are overwritten after adding, which leaves a real record whose placer and target are
    // absent.
    bare.slot(BF::placerId) = room::StateValue();
    bare.slot(BF::targetId) = room::StateValue();
    bomb(LOCAL_ID, "b");
    const BombStatus::OwnBombs own = track(figures);
    EXPECT_EQ(own.own_bomb_target, QStringLiteral("b"));
    EXPECT_EQ(status.bombs_on_me_count(), 0);
    EXPECT_EQ(feed, QStringList{"[你对#22安置了炸弹]"});
}

TEST_F(BombStatusTest, APlayerWithoutAFigureOwnsNoBombAndCarriesNone) {
    // A bomb whose ids are absent must not pass for the player's own when
    // the player has no figure.
    room::StateRecord& bare = room.add_bomb(LOCAL_ID, LOCAL_ID);
    bare.slot(BF::placerId) = room::StateValue();
    bare.slot(BF::targetId) = room::StateValue();
    bare.slot(BF::exposed) = FakeRoom::flag(true);
    // Empty ids equal the empty own id passed below, so comparing ids alone would count this bomb
    // as the player's.
    bomb(QString(), QString(), 0.0, true);
    const BombStatus::OwnBombs own = track(figures, QString());
    defuse(QString());
    EXPECT_FALSE(own.has_own_bomb);
    EXPECT_EQ(status.bombs_on_me_count(), 0);
    EXPECT_TRUE(feed.isEmpty());
    EXPECT_TRUE(cues.isEmpty());
    EXPECT_EQ(ui.last(QStringLiteral("set_defuse_prompt")), QVariantList{false});
}

// The cue belongs to the change from no exposed bomb on the player to at least one, so repeated
// calls and further exposed bombs stay silent until the exposure has ended.
TEST_F(BombStatusTest, BombFoundPlaysWhenABombOnThePlayerBecomesExposed) {
    server_time(1'000);
    room::StateRecord& on_me = bomb("a", LOCAL_ID, 0.0, false);
    defuse();
    EXPECT_TRUE(cues.isEmpty());
    EXPECT_EQ(ui.last(QStringLiteral("set_defuse_prompt")), QVariantList{false});

    on_me.slot(BF::exposed) = FakeRoom::flag(true);
    defuse();
    defuse();
    // A second exposed bomb while one stays exposed plays nothing either.
    bomb("b", LOCAL_ID, 0.0, true);
    defuse();
    EXPECT_EQ(cues, QStringList{"bomb-found"});
    EXPECT_EQ(ui.last(QStringLiteral("set_defuse_prompt")), QVariantList{true});
    EXPECT_TRUE(status.was_bomb_exposed_on_me());

    clear_bombs();
    defuse();
    EXPECT_FALSE(status.was_bomb_exposed_on_me());
    bomb("a", LOCAL_ID, 0.0, true);
    defuse();
    EXPECT_EQ(cues, (QStringList{"bomb-found", "bomb-found"}));

    // A lobby or a refresh without figures forgets the exposure.
    status.forget_exposure();
    // The bomb is still there and exposed, yet with the memory gone it counts as newly found and
    // gives the third cue.
    defuse();
    EXPECT_EQ(cues.size(), 3);
}

// remaining_ms may be negative for an overdue bomb; ratio is the filled share of the overlay, from
// 0 to 1.
struct DefuseWindowCase {
    const char* name;
    double remaining_ms; // of the bomb's whole time
    double window_ms;
    bool overlay_visible;
    double ratio;
};

[[maybe_unused]] void PrintTo(const DefuseWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class DefuseWindowTest : public BombStatusTest,
                         public ::testing::WithParamInterface<DefuseWindowCase> {};

TEST_P(DefuseWindowTest, OverlayShowsTheShareOfTheDefuseWindowLeft) {
    const DefuseWindowCase& c = GetParam();
    timing.defuse_window_ms = c.window_ms;
    server_time(50'000);
    // An unexposed bomb earlier in the list is passed over.
    bomb("b", LOCAL_ID, 49'999, false);
    // Works back from the time left to the placing time: with 500 ms left of 7'000 the bomb was
    // placed 6'500 ms ago, at 43'500.
    bomb("a", LOCAL_ID, 50'000 - (timing.bomb_duration_ms - c.remaining_ms), true);
    defuse();
    // The prompt depends on exposure alone and stays on even in the rows where the overlay is
    // hidden.
    EXPECT_EQ(ui.last(QStringLiteral("set_defuse_prompt")), QVariantList{true});
    const QVariantList overlay = map.last(QStringLiteral("set_defuse_overlay"));
    ASSERT_EQ(overlay.size(), 2);
    EXPECT_EQ(overlay[0].toBool(), c.overlay_visible);
    EXPECT_DOUBLE_EQ(overlay[1].toDouble(), c.ratio);
}

// The ratio is time left over window, capped at 1: 500 of 2'000 gives 0.25, and 3'000 of 2'000
// gives 1. A positive window under 1 ms counts as 1 ms, so 0.25 over 0.5 gives 0.25 and not 0.5. A
// negative window hides the overlay although 300 ms are left.
INSTANTIATE_TEST_SUITE_P(
    Windows, DefuseWindowTest,
    ::testing::Values(DefuseWindowCase{"HalfASecondOfTwo", 500, 2'000, true, 0.25},
                      DefuseWindowCase{"ThreeSecondsIsFull", 3'000, 2'000, true, 1.0},
                      DefuseWindowCase{"NothingLeftHidesTheOverlay", 0, 2'000, false, 0.0},
                      DefuseWindowCase{"OverdueHidesTheOverlay", -400, 2'000, false, 0.0},
                      DefuseWindowCase{"WindowBelowOneMillisecond", 0.25, 0.5, true, 0.25},
                      DefuseWindowCase{"NegativeWindowHidesTheOverlay", 300, -10, false, 0.0}),
    [](const ::testing::TestParamInfo<DefuseWindowCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
