/*
 * Checks what a refresh of the match controller hands to the map, the side panel, the log, the
 * sound cues and the room, for the lobby, playing and finished phases. A test edits the fake room,
 * starts the controller and refreshes with tick() or apply(); the recording views then give the
 * last arguments, the number or the order of calls. Edits made before start() are seen by the
 * first refresh, later ones need another. The controller remembers the phase, seats, figures and
 * timing between refreshes, so the order of the steps in a test is part of what it checks.
 */
#include "match_fixture.h"

#include "room/schemas/entity.h"
#include "room/schemas/game_config.h"
#include "room/schemas/game_state.h"
#include "room/schemas/human_slot_info.h"
#include "room/schemas/result_row.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using GS = room::schemas::GameStateFields;
using EF = room::schemas::GameStateEntityFields;
using RF = room::schemas::ResultRowFields;
using CF = room::schemas::GameConfigFields;
using SlotF = room::schemas::HumanSlotInfoFields;
using match::BannerPhase;
using match::HazardPhase;
using match::HeadTextKind;
using match::RoomPhase;
using match::TargetRingKind;
using test_support::FakeRoom;

// The colour expected with a hidden banner bar, turned into a list so that it nests as one
// argument among the others.
const QVariantList WHITE = test_support::colour_variant({1, 1, 1, 1}).toList();

// The whole map is compared, so a key more or less in what the panel was given fails the test as
// much as a wrong value.
QVariantMap seat_record(const QString& session, const QString& nickname, bool ready) {
    return {{QStringLiteral("session_id"), session},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("ready"), ready}};
}

class RefreshTest : public match_test::MatchFixture {
protected:
    // Delivered as a server message, so it goes through the controller's own handler and not
    // through the state. It needs a started controller to receive it.
    void assign(const QString& id) {
        room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), id}});
    }
    // Writes only the number and the place; the oath and head text fields stay absent and read as
    // their defaults. The figure shows at the next refresh, not at once.
    void add_entity(const QString& id, const QString& number, double x = 0, double y = 0) {
        room->set_entity_field(id, EF::publicNumber, FakeRoom::text(number));
        room->set_entity_field(id, EF::x, FakeRoom::number(x));
        room->set_entity_field(id, EF::y, FakeRoom::number(y));
    }
    QStringList entity_list_ids() const {
        // The order is kept as the panel got it, because several tests check that present figures
        // come before those that are out.
        QStringList ids;
        for (const match::FigureListItem& item : ui.last_entity_items()) {
            ids.append(item.entity_id);
        }
        return ids;
    }
};

// Phase intake and branch choice ------------------------------------------------

struct PhaseCase {
    // The names become test names, so within a suite they must be unique and made of letters and
    // digits, as GoogleTest asks.
    const char* name;
    QVariant phase_value; // string, number, or invalid for absent
    const char* previous; // phase accepted before, or null
    RoomPhase expected;
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}

class PhaseIntakeTest : public RefreshTest, public ::testing::WithParamInterface<PhaseCase> {};

// A phase accepted before is set ahead of start(), so the first refresh takes it in and the case's
// value then meets a controller that already has a phase. For "paused" after "playing", the phase
// stays Playing: the death animation is on, while the game-over table and the lobby overlay are
// off.
TEST_P(PhaseIntakeTest, AcceptsOnlyTheThreeWordsAndRunsTheMatchingBranch) {
    const PhaseCase& c = GetParam();
    if (c.previous != nullptr) {
        set_phase(QString::fromUtf8(c.previous));
    }
    start();
    // An invalid QVariant is neither a text nor a valid number, so it ends in the last branch,
    // which takes the field away.
    if (c.phase_value.typeId() == QMetaType::QString) {
        set_phase(c.phase_value.toString());
    } else if (c.phase_value.isValid()) {
        room->set_field(GS::phase, FakeRoom::number(c.phase_value.toDouble()));
    } else {
        room->clear_field(GS::phase);
    }
    // Start-up has already made the same calls on the map. They are dropped here, so that the
    // values read below come from the one refresh under test.
    forget_calls();
    room->apply({QStringLiteral("phase:replace")});
    EXPECT_EQ(controller->current_phase(), c.expected);
    // The branch shows in its first calls on the map.
    const QVariantList death_anim = map.last(QStringLiteral("set_death_anim_enabled"));
    // Stops the test when the call was not made, as indexing an empty list would be out of bounds.
    ASSERT_FALSE(death_anim.isEmpty());
    // Each of the three switches is on in exactly one phase, so together they tell which branch
    // ran.
    EXPECT_EQ(death_anim[0].toBool(), c.expected == RoomPhase::Playing);
    EXPECT_EQ(map.last(QStringLiteral("set_game_over"))[0].toBool(),
              c.expected == RoomPhase::Finished);
    EXPECT_EQ(map.last(QStringLiteral("set_lobby_ready_overlay"))[0].toBool(),
              c.expected == RoomPhase::Lobby);
}

// The words are matched exactly: "Lobby" with a capital is unknown and leaves the finished phase
// standing. Where no phase was accepted before, an absent or unknown one gives the lobby.
INSTANTIATE_TEST_SUITE_P(
    Phases, PhaseIntakeTest,
    ::testing::Values(
        PhaseCase{"Lobby", QStringLiteral("lobby"), "playing", RoomPhase::Lobby},
        PhaseCase{"Playing", QStringLiteral("playing"), nullptr, RoomPhase::Playing},
        PhaseCase{"Finished", QStringLiteral("finished"), nullptr, RoomPhase::Finished},
        PhaseCase{"UnknownWordKeepsPlaying", QStringLiteral("paused"), "playing",
                  RoomPhase::Playing},
        PhaseCase{"UnknownWordKeepsFinished", QStringLiteral("Lobby"), "finished",
                  RoomPhase::Finished},
        PhaseCase{"NumberIgnored", QVariant(2.0), "finished", RoomPhase::Finished},
        PhaseCase{"FirstRefreshWithoutPhaseIsLobby", QVariant(), nullptr, RoomPhase::Lobby},
        PhaseCase{"FirstUnknownWordIsLobby", QStringLiteral("waiting"), nullptr, RoomPhase::Lobby}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

TEST_F(RefreshTest, OutsideTheLobbyTheReadyOverlayAndHostControlsAreHidden) {
    set_phase(QStringLiteral("finished"));
    start();
    // The first call is checked, not the last, so the overlay may not flash up even for the
    // opening refresh.
    EXPECT_EQ(map.calls_of(QStringLiteral("set_lobby_ready_overlay")).first().args,
              (QVariantList{false, false}));
    EXPECT_EQ(ui.last(QStringLiteral("set_host_controls_editable")), QVariantList{false});
}

// Steps shared by every phase ------------------------------------------------------

TEST_F(RefreshTest, RoomInformationUsesDefaultsAndWholeNumbers) {
    start();
    // With none of the three fields in the state, the name is empty and both counts are 0.
    EXPECT_EQ(ui.last(QStringLiteral("set_room_info")), (QVariantList{QString(), 0, 0}));
    room->set_field(GS::roomDisplayName, FakeRoom::text(QStringLiteral("房间")));
    room->set_field(GS::humanCount, FakeRoom::number(4));
    // A fraction is cut off and not rounded: 3.7 robots show as 3.
    room->set_field(GS::botCount, FakeRoom::number(3.7));
    tick();
    EXPECT_EQ(ui.last(QStringLiteral("set_room_info")),
              (QVariantList{QStringLiteral("房间"), 4, 3}));
}

// The tolerance is not one of the four required fields. Three of them alone give no call; with the
// fourth the call is made with 0 as the tolerance, and once the field comes it is passed on as 13.
TEST_F(RefreshTest, WorldConfigGoesToTheMapOnlyWhenTheFourFieldsArePresent) {
    room->set_field(GS::worldW, FakeRoom::number(800));
    room->set_field(GS::worldH, FakeRoom::number(450));
    room->set_field(GS::suspicionRadius, FakeRoom::number(60));
    start();
    EXPECT_EQ(map.count(QStringLiteral("set_world_config")), 0);
    room->set_field(GS::bombPlaceRange, FakeRoom::number(50));
    tick();
    EXPECT_EQ(map.last(QStringLiteral("set_world_config")), (QVariantList{800, 450, 60, 50, 0}));
    room->set_field(GS::bombPlaceTolerance, FakeRoom::number(13));
    tick();
    EXPECT_EQ(map.last(QStringLiteral("set_world_config")), (QVariantList{800, 450, 60, 50, 13}));
}

TEST_F(RefreshTest, TimingStartsAtTheDefaultsAndTakesConfigFieldByField) {
    start();
    // Held by reference, so the checks after each update read the controller's present values
    // without asking again.
    const auto& t = controller->timing();
    EXPECT_DOUBLE_EQ(t.oath_response_sec, 2.0);
    EXPECT_DOUBLE_EQ(t.oath_cd_sec, 10.0);
    EXPECT_DOUBLE_EQ(t.disaster_warning_sec, 5.0);
    EXPECT_DOUBLE_EQ(t.disaster_disaster_sec, 5.0);
    EXPECT_DOUBLE_EQ(t.bomb_duration_ms, 7000.0);
    EXPECT_DOUBLE_EQ(t.bomb_arm_ms, 1000.0);
    EXPECT_DOUBLE_EQ(t.bomb_expose_ms, 5000.0);
    EXPECT_DOUBLE_EQ(t.defuse_window_ms, 2000.0);
    // The defaults are not sent to the map; the ring timing goes out only once the state holds a
    // config.
    EXPECT_EQ(map.count(QStringLiteral("set_bomb_ring_timing")), 0);

    // The config counts in seconds, while the bomb times are kept in milliseconds, so 9.0 becomes
    // 9000.0. The oath pause stays in seconds.
    room->config().slot(CF::bombDurationSec) = FakeRoom::number(9.0);
    room->config().slot(CF::oathCdSec) = FakeRoom::number(4.0);
    // None of the checks expects this figure, so 99 must not turn up in the timing values read
    // below.
    room->config().slot(CF::disasterSafeSec) = FakeRoom::number(99.0);
    // An update without any notification still refreshes, through its whole-state event.
    room->apply({});
    EXPECT_DOUBLE_EQ(t.bomb_duration_ms, 9000.0);
    EXPECT_DOUBLE_EQ(t.oath_cd_sec, 4.0);
    // The config gave no value for this one, so the default stands beside the fields that did
    // change.
    EXPECT_DOUBLE_EQ(t.bomb_arm_ms, 1000.0);
    EXPECT_EQ(map.last(QStringLiteral("set_bomb_ring_timing")),
              (QVariantList{9000.0, 1000.0, 5000.0}));

    // A state that loses its config keeps the values.
    room->clear_field(GS::config);
    // Clears the earlier ring timing call, so that the count below speaks only for the update
    // without a config.
    map.clear();
    room->apply({});
    EXPECT_DOUBLE_EQ(t.bomb_duration_ms, 9000.0);
    EXPECT_EQ(map.count(QStringLiteral("set_bomb_ring_timing")), 0);
}

TEST_F(RefreshTest, FeedIsShownInEveryPhase) {
    room->set_kill_feed({QStringLiteral("甲")});
    for (const char* phase : {"lobby", "playing", "finished"}) {
        set_phase(QString::fromLatin1(phase));
        // The controller is made on the first pass only, after the phase is set. The later passes
        // change the phase under the same controller, and the feed line keeps its stamp.
        if (!controller) {
            start();
        }
        // Without this, the lines left from the phase before would satisfy the check even if the
        // new phase sent none.
        ui.clear();
        tick();
        EXPECT_EQ(ui.last_feed_lines(), QStringList{QStringLiteral("[12:00:00] 甲")}) << phase;
    }
}

// Values of the wrong kind ---------------------------------------------------------------

// Eight seat entries, none but the given ones.
QVariantList eight_seats(const QMap<int, QVariantMap>& filled) {
    QVariantList seats;
    for (int i = 0; i < 8; ++i) {
        // A free seat is an invalid QVariant, not an empty map. Both arms are made QVariant, since
        // the conditional operator needs one common type.
        seats.append(filled.contains(i) ? QVariant(filled.value(i)) : QVariant());
    }
    return seats;
}

match::FigureDisplayRecord figure_record(const QString& number, double x, double y, int dir,
                                         bool oath_done, HeadTextKind head_text_kind) {
    // The fields not named here, such as the head text and the target ring, keep the defaults of
    // the record. Designated initialisers must follow the order in which the record declares its
    // fields.
    return {.publicNumber = number,
            .x = x,
            .y = y,
            .dir = dir,
            .oathDone = oath_done,
            .headTextKind = head_text_kind};
}

struct OddValueCase {
    const char* name;
    const char* phase;
    // Runs after the phase is set and before start(), so the odd value is already there at the
    // first refresh.
    std::function<void(FakeRoom&)> change;
    const char* op;        // a call on the map or the side panel
    QVariantList expected; // its last arguments; empty when it is not called
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const OddValueCase& c, std::ostream* os) {
    *os << c.name;
}

class OddValueTest : public RefreshTest, public ::testing::WithParamInterface<OddValueCase> {};

// A field or element of another kind than its schema's reads as absent.
TEST_P(OddValueTest, ReadsAsAbsent) {
    const OddValueCase& c = GetParam();
    set_phase(QString::fromLatin1(c.phase));
    c.change(*room);
    // The odd value is read twice, at the opening and in a later refresh, and the last call
    // counts.
    start();
    tick();
    const QString op = QString::fromLatin1(c.op);
    // The map is asked first whether it has such an operation, otherwise the side panel is read.
    // An operation that was not called gives an empty list, which is how a case says that no call
    // is expected.
    const QVariantList args = map.has_operation(op) ? map.last(op) : ui.last(op);
    EXPECT_EQ(args, c.expected);
}

// Stands in the expected arguments where a view takes an id and there is none, such as the
// player's own figure or the host.
const QString NO_ONE;

INSTANTIATE_TEST_SUITE_P(Kinds, OddValueTest,
                         ::testing::
                             Values(OddValueCase{"PhaseAsList",
                                                 "lobby",
                                                 [](FakeRoom& r) {
                                                     // The test has already put a text in this field. It
                                                     // is cleared first, so that the list is the only
                                                     // value there; the phase then counts as absent and
                                                     // the lobby is shown.
                                                     r.clear_field(GS::phase);
                                                     r.list_at(GS::phase);
                                                 },
                                                 "set_lobby_ready_overlay",
                                                 {true, false}},
                                    OddValueCase{
                                        "CountsAndNameAsOtherKinds",
                                        "lobby",
                                        [](FakeRoom& r) {
                                            // No kind is turned into another: the text "4" does
                                            // not count as 4, the flag true not as 1, and the
                                            // number 5 not as a name, so all three show their
                                            // defaults.
                                            r.set_field(GS::humanCount,
                                                        FakeRoom::text(QStringLiteral("4")));
                                            r.set_field(GS::botCount, FakeRoom::flag(true));
                                            r.set_field(GS::roomDisplayName, FakeRoom::number(5));
                                        },
                                        "set_room_info",
                                        {QString(), 0, 0}},
                                    OddValueCase{
                                        "WorldWidthAsText",
                                        "lobby",
                                        [](FakeRoom& r) {
                                            // A width given as text is a missing width, and with
                                            // only three of the four required fields no world
                                            // config is sent, although the other three are sound
                                            // numbers.
                                            r.set_field(GS::worldW,
                                                        FakeRoom::text(QStringLiteral("800")));
                                            r.set_field(GS::worldH, FakeRoom::number(450));
                                            r.set_field(GS::suspicionRadius, FakeRoom::number(60));
                                            r.set_field(GS::bombPlaceRange, FakeRoom::number(50));
                                        },
                                        "set_world_config",
                                        {}},
                                    OddValueCase{"ConfigAsList",
                                                 "lobby",
                                                 [](FakeRoom& r) { r.list_at(GS::config); },
                                                 "set_bomb_ring_timing",
                                                 {}},
                                    OddValueCase{"ConfigFieldAsText",
                                                 "lobby",
                                                 [](FakeRoom& r) {
                                                     // Only the bad field falls back. The duration stays
                                                     // at its default of 7000 ms, the arming time is
                                                     // taken as 2 s = 2000 ms, and the exposure keeps its
                                                     // 5000 ms.
                                                     r.config().slot(CF::bombDurationSec) =
                                                         FakeRoom::text(QStringLiteral("9"));
                                                     r.config().slot(CF::bombArmSec) =
                                                         FakeRoom::number(2);
                                                 },
                                                 "set_bomb_ring_timing",
                                                 {7000.0, 2000.0, 5000.0}},
                                    OddValueCase{"KillFeedAsMap",
                                                 "lobby",
                                                 [](FakeRoom& r) {
                                                     // A map stays a map even when its key looks like a
                                                     // list index, so the feed is shown empty.
                                                     r.map_at(GS::killFeed)
                                                         .insert("0", FakeRoom::text(
                                                                          QStringLiteral("甲")));
                                                 },
                                                 "set_feed_lines",
                                                 {QStringList{}}},
                                    OddValueCase{"KillFeedElementsNotTexts",
                                                 "lobby",
                                                 [](FakeRoom& r) {
                                                     // Elements that are not texts are skipped without
                                                     // leaving a blank line, so only the one real line
                                                     // remains, with its time stamp.
                                                     r.list_at(GS::killFeed)
                                                         .items()
                                                         .push_back(FakeRoom::number(7));
                                                     r.list_at(GS::killFeed)
                                                         .items()
                                                         .push_back(FakeRoom::flag(true));
                                                     r.add_kill_line(QStringLiteral("甲"));
                                                 },
                                                 "set_feed_lines",
                                                 {QStringList{QStringLiteral("[12:00:00] 甲")}}},
                                    OddValueCase{"SeatsAsMap",
                                                 "lobby",
                                                 [](FakeRoom& r) {
                                                     // The capacity comes from a field of its own and
                                                     // still shows as 3, while the map in place of the
                                                     // seat list gives eight free seats and nobody
                                                     // seated.
                                                     r.set_field(GS::humanCount,
                                                                 FakeRoom::number(3));
                                                     r.map_at(GS::humanSlotInfos);
                                                 },
                                                 "set_lobby_player_list",
                                                 {eight_seats({}), 3, 0, 0, "session-me", NO_ONE}},
                                    OddValueCase{
                                        "SeatElementsAndFieldsOfOtherKinds",
                                        "lobby",
                                        [](FakeRoom& r) {
                                            // A wrong element makes its own seat free but keeps
                                            // its index, so the next seat appears at index 1 and
                                            // does not move up to 0.
                                            r.list_at(GS::humanSlotInfos)
                                                .items()
                                                .push_back(FakeRoom::text(QStringLiteral("a")));
                                            room::StateRecord& seat = r.add_bare_seat();
                                            seat.slot(SlotF::sessionId) =
                                                FakeRoom::text(QStringLiteral("b"));
                                            // The seat stays taken, since its session is a text.
                                            // The number falls back to the stock nickname, and the
                                            // text "true" does not make the player ready.
                                            seat.slot(SlotF::nickname) = FakeRoom::number(5);
                                            seat.slot(SlotF::ready) =
                                                FakeRoom::text(QStringLiteral("true"));
                                            // A session that is a number counts as no session:
                                            // this seat is free, and the number of seated players
                                            // stays 1.
                                            r.add_bare_seat().slot(SlotF::sessionId) =
                                                FakeRoom::number(1);
                                        },
                                        "set_lobby_player_list",
                                        {eight_seats({{1, seat_record(QStringLiteral("b"),
                                                                      QStringLiteral("玩家"),
                                                                      false)}}),
                                         0, 0, 1, "session-me", NO_ONE}},
                                    OddValueCase{"EntitiesAsList",
                                                 "playing",
                                                 [](FakeRoom& r) {
                                                     // Entities held as a list are treated like no
                                                     // entities at all, so the list on the panel is
                                                     // emptied.
                                                     r.list_at(GS::entities)
                                                         .items()
                                                         .push_back(FakeRoom::text("e1"));
                                                 },
                                                 "set_entity_list",
                                                 {QVariantList{}}},
                                    OddValueCase{"EntityValuesNotRecords",
                                                 "playing",
                                                 [](FakeRoom& r) {
                                                     // Here the map itself is right and only its values
                                                     // are not records, so the refresh goes on and hands
                                                     // the map an empty set of figures.
                                                     r.entities().insert(
                                                         "e1",
                                                         FakeRoom::text(QStringLiteral("e1")));
                                                     r.entities().insert("e2", FakeRoom::number(2));
                                                 },
                                                 "set_entities",
                                                 {QVariantList{}, NO_ONE}},
                                    OddValueCase{
                                        "EntityFieldsOfOtherKinds",
                                        "playing",
                                        [](FakeRoom& r) {
                                            // The figure is kept and each bad field falls back by
                                            // itself: the number to "?", the places and the
                                            // direction to 0, the oath to false and the head text
                                            // kind to None.
                                            room::StateRecord& e =
                                                r.put_entity(QStringLiteral("e1"));
                                            e.slot(EF::publicNumber) = FakeRoom::number(7);
                                            e.slot(EF::x) = FakeRoom::text(QStringLiteral("5"));
                                            e.slot(EF::dir) = FakeRoom::flag(true);
                                            e.slot(EF::oathDone) = FakeRoom::number(1);
                                            e.slot(EF::headTextKind) = FakeRoom::number(2);
                                        },
                                        "set_entities",
                                        {test_support::figures_variant(
                                             {{QStringLiteral("e1"),
                                               figure_record(QStringLiteral("?"), 0.0, 0.0, 0,
                                                             false, HeadTextKind::None)}}),
                                         NO_ONE}},
                                    OddValueCase{"ResultRowsNotRecords",
                                                 "finished",
                                                 [](FakeRoom& r) {
                                                     // Rows that are no records are left out, and the
                                                     // table is still shown, with no rows and without a
                                                     // win.
                                                     r.list_at(GS::resultRows)
                                                         .items()
                                                         .push_back(FakeRoom::text("行"));
                                                     r.list_at(GS::resultRows)
                                                         .items()
                                                         .push_back(FakeRoom::number(1));
                                                 },
                                                 "set_game_over",
                                                 {true, QVariantList{}, NO_ONE, false}}),
                         [](const ::testing::TestParamInfo<OddValueCase>& info) {
                             return std::string(info.param.name);
                         });

// Branch A, lobby -----------------------------------------------------------------------

TEST_F(RefreshTest, LobbyRefreshMakesItsCallsInOrder) {
    room->set_field(GS::humanCount, FakeRoom::number(4));
    room->set_field(GS::botCount, FakeRoom::number(2));
    room->set_field(GS::hostSessionId, FakeRoom::text(QStringLiteral("host")));
    room->add_seat(QStringLiteral("host"), QStringLiteral("房主"), false);
    room->add_seat(QStringLiteral("session-me"), QStringLiteral("我"), true);
    start();
    // The complete list is compared, so a call added, dropped or moved fails here. It also shows
    // that start() runs a single refresh, as a second one would double the list.
    EXPECT_EQ(map.ops(), (QStringList{
                             QStringLiteral("set_death_anim_enabled"),
                             QStringLiteral("set_game_over"),
                             QStringLiteral("set_lobby_ready_overlay"),
                             QStringLiteral("set_banner_cd_bar"),
                             QStringLiteral("set_top_banner"),
                             QStringLiteral("set_entities"),
                             QStringLiteral("set_disaster"),
                         }));
    EXPECT_EQ(map.last(QStringLiteral("set_death_anim_enabled")), QVariantList{false});
    EXPECT_EQ(map.last(QStringLiteral("set_game_over")),
              (QVariantList{false, QVariantList{}, QString(), false}));
    // The first flag shows the overlay, the second is the player's own ready state, taken from the
    // seat with the own session.
    EXPECT_EQ(map.last(QStringLiteral("set_lobby_ready_overlay")), (QVariantList{true, true}));
    EXPECT_EQ(map.last(QStringLiteral("set_banner_cd_bar")), (QVariantList{false, 0.0, WHITE}));
    EXPECT_EQ(map.last(QStringLiteral("set_top_banner")),
              (QVariantList{false, QString(), false, QVariant::fromValue(BannerPhase::Idle)}));
    EXPECT_EQ(map.last(QStringLiteral("set_entities")), (QVariantList{QVariantList{}, QString()}));
    EXPECT_EQ(map.last(QStringLiteral("set_disaster")),
              (QVariantList{QVariant::fromValue(HazardPhase::Calm), 0.0, QVariantList{}}));

    // The first two calls come from setting up the screen and not from the refresh, so they are
    // skipped.
    EXPECT_EQ(ui.ops().mid(2), (QStringList{
                                   QStringLiteral("set_room_info"),
                                   QStringLiteral("set_feed_lines"),
                                   QStringLiteral("set_lobby_player_list"),
                                   QStringLiteral("set_defuse_prompt"),
                               }));
    const QVariantList seats_call = ui.last(QStringLiteral("set_lobby_player_list"));
    const QVariantList seats = seats_call[0].toList();
    ASSERT_EQ(seats.size(), 8);
    EXPECT_EQ(seats[0].toMap(), seat_record(QStringLiteral("host"), QStringLiteral("房主"), false));
    EXPECT_EQ(seats[1].toMap(),
              seat_record(QStringLiteral("session-me"), QStringLiteral("我"), true));
    // The list has a fixed length of eight whatever the capacity is, here 4, and the places nobody
    // holds are invalid entries.
    for (int i = 2; i < 8; ++i) {
        EXPECT_FALSE(seats[i].isValid()) << i;
    }
    // After the seats come the capacity, the number of robots, the number of players seated, the
    // own session and the host's session.
    EXPECT_EQ(seats_call.mid(1),
              (QVariantList{4, 2, 2, QStringLiteral("session-me"), QStringLiteral("host")}));
    EXPECT_EQ(ui.last(QStringLiteral("set_defuse_prompt")), QVariantList{false});
}

// Ten seats are added, and the entries without a session or without a value use up places too. The
// eight shown are therefore the ones from "a" to "f" with two free ones among them, and "g" and
// "h" fall off the end.
TEST_F(RefreshTest, LobbySeatsShowTheFirstEightAndTreatBlankSessionsAsFree) {
    room->add_seat(QStringLiteral("a"), QStringLiteral("   "), true);
    // A nickname alone does not take a seat: without a session the place is free, and neither the
    // name nor the ready flag is shown.
    room->add_seat(QString(), QStringLiteral("幽灵"), true);
    room->add_none_seat();
    room->add_bare_seat().slot(SlotF::sessionId) = FakeRoom::text(QStringLiteral("b"));
    // A nickname of nothing but white space counts as missing, so the stock name is shown in its
    // place.
    room->add_seat(QStringLiteral("c"), QStringLiteral("\t\n"), false);
    room->add_seat(QStringLiteral("d"), QStringLiteral(" 小明 "), false);
    room->add_seat(QStringLiteral("e"), QStringLiteral("E"), false);
    room->add_seat(QStringLiteral("f"), QStringLiteral("F"), false);
    room->add_seat(QStringLiteral("g"), QStringLiteral("G"), true);
    room->add_seat(QStringLiteral("h"), QStringLiteral("H"), true);
    start();
    const QVariantList call = ui.last(QStringLiteral("set_lobby_player_list"));
    const QVariantList seats = call[0].toList();
    ASSERT_EQ(seats.size(), 8);
    EXPECT_EQ(seats[0].toMap(), seat_record(QStringLiteral("a"), QStringLiteral("玩家"), true));
    EXPECT_FALSE(seats[1].isValid());
    EXPECT_FALSE(seats[2].isValid());
    EXPECT_EQ(seats[3].toMap(), seat_record(QStringLiteral("b"), QStringLiteral("玩家"), false));
    EXPECT_EQ(seats[4].toMap(), seat_record(QStringLiteral("c"), QStringLiteral("玩家"), false));
    // White space around a real name is kept; the blank test decides on the stock name only and
    // does not trim.
    EXPECT_EQ(seats[5].toMap(), seat_record(QStringLiteral("d"), QStringLiteral(" 小明 "), false));
    EXPECT_EQ(seats[7].toMap(), seat_record(QStringLiteral("f"), QStringLiteral("F"), false));
    // Counts the taken seats among the eight: a, b, c, d, e and f. The two past the end are not
    // counted, although they hold sessions.
    EXPECT_EQ(call[3].toInt(), 6);
    // Not seated among the eight: the own ready flag is false.
    EXPECT_EQ(map.last(QStringLiteral("set_lobby_ready_overlay")), (QVariantList{true, false}));
}

struct SeatChange {
    const char* name;
    std::function<void(FakeRoom&)> change;
    // Whether the edit should make the controller send the list again.
    bool sends_list;
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const SeatChange& c, std::ostream* os) {
    *os << c.name;
}

class SeatChangeKeyTest : public RefreshTest, public ::testing::WithParamInterface<SeatChange> {};

// The starting point is one taken seat at index 0 and a free one at index 1. The start sends the
// list once and that call is cleared, so the count afterwards is 1 or 0 by the edit alone.
TEST_P(SeatChangeKeyTest, SeatListIsSentOnlyWhenTheKeyChanges) {
    room->set_field(GS::humanCount, FakeRoom::number(4));
    room->set_field(GS::botCount, FakeRoom::number(2));
    room->set_field(GS::hostSessionId, FakeRoom::text(QStringLiteral("a")));
    room->add_seat(QStringLiteral("a"), QStringLiteral("甲"), false);
    room->add_seat(QString(), QString(), false);
    start();
    ui.clear();
    GetParam().change(*room);
    room->apply({QStringLiteral("humanSlotInfos:change")});
    EXPECT_EQ(ui.count(QStringLiteral("set_lobby_player_list")), GetParam().sends_list ? 1 : 0);
    // One update, one refresh: its notification waits for the whole-state event.
    EXPECT_EQ(ui.count(QStringLiteral("set_room_info")), 1);
}

// What counts is the capacity, the host, and for each taken seat its index, session, nickname and
// ready flag. The number of robots and whatever stands on a free seat are left out.
INSTANTIATE_TEST_SUITE_P(
    Changes, SeatChangeKeyTest,
    ::testing::Values(
        SeatChange{"Nothing", [](FakeRoom&) {}, false},
        SeatChange{"RobotCountAlone",
                   [](FakeRoom& r) { r.set_field(GS::botCount, FakeRoom::number(5)); }, false},
        SeatChange{"NicknameOfAFreeSeat",
                   [](FakeRoom& r) {
                       // Seat 1 has no session, so its nickname is shown nowhere and the change
                       // needs no new list.
                       r.seat(1).slot(SlotF::nickname) = FakeRoom::text(QStringLiteral("幽灵"));
                   },
                   false},
        SeatChange{"Capacity",
                   [](FakeRoom& r) { r.set_field(GS::humanCount, FakeRoom::number(5)); }, true},
        SeatChange{"Host",
                   [](FakeRoom& r) {
                       r.set_field(GS::hostSessionId, FakeRoom::text(QStringLiteral("b")));
                   },
                   true},
        SeatChange{"Ready",
                   [](FakeRoom& r) { r.seat(0).slot(SlotF::ready) = FakeRoom::flag(true); }, true},
        SeatChange{"Nickname",
                   [](FakeRoom& r) {
                       r.seat(0).slot(SlotF::nickname) = FakeRoom::text(QStringLiteral("乙"));
                   },
                   true},
        SeatChange{"ReadyOfAFreeSeat",
                   [](FakeRoom& r) { r.seat(1).slot(SlotF::ready) = FakeRoom::flag(true); }, false},
        SeatChange{"SeatMovesToTheNextIndex",
                   [](FakeRoom& r) {
                       // The same player with the same name now sits one place further. The set of
                       // players is unchanged, but the position is part of the comparison.
                       r.seat(0).slot(SlotF::sessionId) = FakeRoom::text(QString());
                       r.seat(1).slot(SlotF::sessionId) = FakeRoom::text(QStringLiteral("a"));
                       r.seat(1).slot(SlotF::nickname) = FakeRoom::text(QStringLiteral("甲"));
                   },
                   true},
        SeatChange{"NewSeat",
                   [](FakeRoom& r) {
                       // The nickname of this seat stays empty; gaining a session is enough to
                       // turn it from free to taken.
                       r.seat(1).slot(SlotF::sessionId) = FakeRoom::text(QStringLiteral("b"));
                   },
                   true}),
    [](const ::testing::TestParamInfo<SeatChange>& info) { return std::string(info.param.name); });

// Seats are compared as records: a text that a joined-up key would run
// together ("a|b" + "c" against "a" + "b|c") still counts as a change.
TEST_F(RefreshTest, SeatListChangeIsNotHiddenBySeparatorsInTexts) {
    room->set_field(GS::humanCount, FakeRoom::number(4));
    room->add_seat(QStringLiteral("a|b"), QStringLiteral("c"), false);
    start();
    ui.clear();
    room->seat(0).slot(SlotF::sessionId) = FakeRoom::text(QStringLiteral("a"));
    room->seat(0).slot(SlotF::nickname) = FakeRoom::text(QStringLiteral("b|c"));
    room->apply({QStringLiteral("humanSlotInfos:change")});
    ASSERT_EQ(ui.count(QStringLiteral("set_lobby_player_list")), 1);
    EXPECT_EQ(ui.last(QStringLiteral("set_lobby_player_list"))[0].toList()[0].toMap(),
              seat_record(QStringLiteral("a"), QStringLiteral("b|c"), false));
    ui.clear();
    // The same for a line break in place of the bar: the name differs from the one sent before, so
    // the list goes out again.
    room->seat(0).slot(SlotF::nickname) = FakeRoom::text(QStringLiteral("b\nc"));
    room->apply({QStringLiteral("humanSlotInfos:change")});
    EXPECT_EQ(ui.count(QStringLiteral("set_lobby_player_list")), 1);
}

// The start sends the list with 2 robots. The change to 5 alone sends nothing, so the panel still
// has the old figure until the capacity changes; the second list then carries the present count
// and not the one remembered from the first.
TEST_F(RefreshTest, SeatListShowsTheNewRobotCountWhenSentForAnotherReason) {
    room->set_field(GS::botCount, FakeRoom::number(2));
    start();
    room->set_field(GS::botCount, FakeRoom::number(5));
    tick();
    room->set_field(GS::humanCount, FakeRoom::number(3));
    tick();
    EXPECT_EQ(ui.count(QStringLiteral("set_lobby_player_list")), 2);
    EXPECT_EQ(ui.last(QStringLiteral("set_lobby_player_list"))[2].toInt(), 5);
}

TEST_F(RefreshTest, NicknameIsSentOncePerStayInTheLobby) {
    start();
    // Further refreshes in the same stay must not send the message again.
    tick();
    tick();
    EXPECT_EQ(room->sent_of_type(QStringLiteral("setNickname")).size(), 1);
    // The refresh in between has to see the playing phase. It is what ends the stay, so that the
    // return counts as a new one.
    set_phase(QStringLiteral("playing"));
    tick();
    set_phase(QStringLiteral("lobby"));
    tick();
    tick();
    EXPECT_EQ(room->sent_of_type(QStringLiteral("setNickname")).size(), 2);
    // An unknown word keeps the lobby stay going.
    set_phase(QStringLiteral("???"));
    tick();
    EXPECT_EQ(room->sent_of_type(QStringLiteral("setNickname")).size(), 2);
}

// The seats are the same before and after play, so a comparison alone would send nothing. The
// second list shows that leaving the lobby makes the controller forget what it sent.
TEST_F(RefreshTest, LobbyRefreshSendsTheSeatListAgainAfterPlay) {
    start();
    set_phase(QStringLiteral("playing"));
    tick();
    set_phase(QStringLiteral("lobby"));
    tick();
    EXPECT_EQ(ui.count(QStringLiteral("set_lobby_player_list")), 2);
}

TEST_F(RefreshTest, LobbyRefreshForgetsKnownFiguresAndTheEliminatedId) {
    set_phase(QStringLiteral("playing"));
    start();
    assign(QStringLiteral("e1"));
    add_entity(QStringLiteral("e1"), QStringLiteral("1"));
    add_entity(QStringLiteral("e2"), QStringLiteral("2"));
    tick();
    room->deliver(QStringLiteral("eliminated"), QVariantMap{{QStringLiteral("message"), "出局"}});
    // The message moves the player's own id here, where it is kept after the figure itself is
    // gone.
    EXPECT_EQ(controller->eliminated_my_entity_id(), QStringLiteral("e1"));
    set_phase(QStringLiteral("lobby"));
    tick();
    EXPECT_TRUE(controller->eliminated_my_entity_id().isEmpty());
    // This happens after the lobby refresh. Had the controller still known e2 from the last round,
    // the next playing refresh would list it as out.
    room->remove_entity(QStringLiteral("e2"));
    set_phase(QStringLiteral("playing"));
    tick();
    EXPECT_EQ(entity_list_ids(), QStringList{QStringLiteral("e1")});
}

// Branch B, finished --------------------------------------------------------------------

struct WinnerCase {
    const char* name;
    const char* assigned; // own entity id by "assign", or null
    // Needs an assigned id to have an effect, as otherwise there is nothing to move.
    bool eliminated;      // then "eliminated" moved it away
    const char* winner;   // winnerEntityId, or null when absent
    bool won;
    // The id by which the table finds the player's own row; empty when no figure was ever
    // assigned.
    const char* own_for_table;
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const WinnerCase& c, std::ostream* os) {
    *os << c.name;
}

class WinnerTest : public RefreshTest, public ::testing::WithParamInterface<WinnerCase> {};

// The player's id has to be settled, by the assignment and perhaps the elimination, before the
// finished refresh compares it with the winner.
TEST_P(WinnerTest, DecidesTheWinAndTheOwnRow) {
    const WinnerCase& c = GetParam();
    set_phase(QStringLiteral("playing"));
    start();
    if (c.assigned != nullptr) {
        assign(QString::fromUtf8(c.assigned));
    }
    if (c.eliminated) {
        room->deliver(QStringLiteral("eliminated"),
                      QVariantMap{{QStringLiteral("message"), QStringLiteral("出局")}});
    }
    // A null winner leaves the field out of the state, which is a different case from an empty
    // text in it.
    if (c.winner != nullptr) {
        room->set_field(GS::winnerEntityId, FakeRoom::text(QString::fromUtf8(c.winner)));
    }
    set_phase(QStringLiteral("finished"));
    tick();
    const QVariantList game_over = map.last(QStringLiteral("set_game_over"));
    EXPECT_TRUE(game_over[0].toBool());
    EXPECT_EQ(game_over[2].toString(), QString::fromUtf8(c.own_for_table));
    EXPECT_EQ(game_over[3].toBool(), c.won);
}

// An eliminated player can still win, as the id held before the elimination is compared as well.
// With no figure assigned and an empty winner both texts are equal, and that must not count as a
// win.
INSTANTIATE_TEST_SUITE_P(
    Cases, WinnerTest,
    ::testing::Values(WinnerCase{"OwnFigureWins", "e1", false, "e1", true, "e1"},
                      WinnerCase{"EliminatedEarlierIdWins", "e1", true, "e1", true, "e1"},
                      WinnerCase{"OtherWins", "e1", false, "e2", false, "e1"},
                      WinnerCase{"NoAssign", nullptr, false, "e1", false, ""},
                      WinnerCase{"NoAssignEmptyWinner", nullptr, false, "", false, ""},
                      WinnerCase{"WinnerAbsent", "e1", false, nullptr, false, "e1"}),
    [](const ::testing::TestParamInfo<WinnerCase>& info) { return std::string(info.param.name); });

TEST_F(RefreshTest, FinishedRefreshBuildsResultRowsWithDefaults) {
    set_phase(QStringLiteral("finished"));
    room::StateRecord& full = room->add_result_row();
    full.slot(RF::publicNumber) = FakeRoom::text(QStringLiteral("12"));
    full.slot(RF::nickname) = FakeRoom::text(QStringLiteral("小红"));
    full.slot(RF::survivalSec) = FakeRoom::number(42.5);
    full.slot(RF::outcome) = FakeRoom::text(QStringLiteral("胜利"));
    full.slot(RF::entityId) = FakeRoom::text(QStringLiteral("e9"));
    // An entry without a value gives no row at all, while the blank one below gives a row of
    // defaults, so two rows come out of three entries.
    room->add_none_result_row();
    room::StateRecord& blank = room->add_result_row();
    // An empty number or nickname is replaced just as an absent one would be. The other three
    // fields are not set at all.
    blank.slot(RF::publicNumber) = FakeRoom::text(QString());
    blank.slot(RF::nickname) = FakeRoom::text(QString());
    start();
    // The order differs from the lobby's: the overlay goes first and the result table comes last,
    // after the hazard and the banner are reset.
    EXPECT_EQ(map.ops(), (QStringList{
                             QStringLiteral("set_lobby_ready_overlay"),
                             QStringLiteral("set_death_anim_enabled"),
                             QStringLiteral("set_disaster"),
                             QStringLiteral("set_banner_cd_bar"),
                             QStringLiteral("set_top_banner"),
                             QStringLiteral("set_game_over"),
                         }));
    EXPECT_EQ(map.last(QStringLiteral("set_disaster")),
              (QVariantList{QVariant::fromValue(HazardPhase::Calm), 0.0, QVariantList{}}));
    const QVariantList rows = map.last(QStringLiteral("set_game_over"))[1].toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap(), (QVariantMap{{QStringLiteral("publicNumber"), QStringLiteral("12")},
                                            {QStringLiteral("nickname"), QStringLiteral("小红")},
                                            {QStringLiteral("survivalSec"), 42.5},
                                            {QStringLiteral("outcome"), QStringLiteral("胜利")},
                                            {QStringLiteral("entityId"), QStringLiteral("e9")}}));
    EXPECT_EQ(rows[1].toMap(), (QVariantMap{{QStringLiteral("publicNumber"), QStringLiteral("?")},
                                            {QStringLiteral("nickname"), QStringLiteral("玩家")},
                                            {QStringLiteral("survivalSec"), 0.0},
                                            {QStringLiteral("outcome"), QString()},
                                            {QStringLiteral("entityId"), QString()}}));
    // The figures and the defuse prompt stay as play left them; the list
    // marks the figures that went out (none were seen here).
    EXPECT_EQ(map.count(QStringLiteral("set_entities")), 0);
    EXPECT_EQ(ui.last(QStringLiteral("set_entity_list")), QVariantList{QVariantList{}});
    EXPECT_EQ(ui.count(QStringLiteral("set_defuse_prompt")), 0);
}

// The last human out and the player's own figure leave the state in the patch
// that ends the match, so no playing refresh ever showed them as out.
TEST_F(RefreshTest, FinishedRefreshMarksTheFiguresThatWentOutWithTheEnd) {
    set_phase(QStringLiteral("playing"));
    start();
    assign(QStringLiteral("e1"));
    add_entity(QStringLiteral("e1"), QStringLiteral("1"));
    add_entity(QStringLiteral("e2"), QStringLiteral("2"));
    add_entity(QStringLiteral("e3"), QStringLiteral("3"));
    add_entity(QStringLiteral("e4"), QStringLiteral("4"));
    // The four figures must be seen by a playing refresh, since only figures known from before can
    // later be listed as out.
    tick();
    // Goes out during play and is marked by the refresh that follows; the other two leave only
    // with the change to the finished phase.
    room->remove_entity(QStringLiteral("e4"));
    tick();
    room->remove_entity(QStringLiteral("e1"));
    room->remove_entity(QStringLiteral("e3"));
    room->set_field(GS::winnerEntityId, FakeRoom::text(QStringLiteral("e2")));
    set_phase(QStringLiteral("finished"));
    tick();

    // The order is not that of leaving: e4 went first but stands last, just as it was added.
    EXPECT_EQ(map.last_game_over().out_entity_ids,
              (QStringList{QStringLiteral("e1"), QStringLiteral("e3"), QStringLiteral("e4")}));
    // The id survives although its figure is no longer in the state and no elimination message
    // came.
    EXPECT_EQ(map.last_game_over().own_entity_id, QStringLiteral("e1"));
    EXPECT_EQ(entity_list_ids(), (QStringList{QStringLiteral("e2"), QStringLiteral("e1"),
                                              QStringLiteral("e3"), QStringLiteral("e4")}));
    const match::FigureListItems items = ui.last_entity_items();
    ASSERT_EQ(items.size(), 4);
    // Reads a list item as a pair: whether it is the player's own figure, and whether it is out.
    const auto flags = [&items](int i) {
        return std::pair{items[i].is_me, items[i].is_eliminated};
    };
    EXPECT_EQ(flags(0), std::pair(false, false));
    // The player's own figure keeps its mark while it is shown as out.
    EXPECT_EQ(flags(1), std::pair(true, true));
    EXPECT_EQ(flags(2), std::pair(false, true));
    EXPECT_EQ(flags(3), std::pair(false, true));

    // Back in the lobby nothing is marked any more.
    set_phase(QStringLiteral("lobby"));
    tick();
    EXPECT_TRUE(map.last_game_over().out_entity_ids.isEmpty());
}

// Branch C, playing ---------------------------------------------------------------------

TEST_F(RefreshTest, PlayingRefreshBuildsFigureRecordsWithDefaults) {
    set_phase(QStringLiteral("playing"));
    room::StateRecord& full = room->put_entity(QStringLiteral("e1"));
    full.slot(EF::publicNumber) = FakeRoom::text(QStringLiteral("17"));
    full.slot(EF::x) = FakeRoom::number(12.5);
    full.slot(EF::y) = FakeRoom::number(30.25);
    full.slot(EF::dir) = FakeRoom::number(3);
    full.slot(EF::oathDone) = FakeRoom::flag(true);
    full.slot(EF::headText) = FakeRoom::text(QStringLiteral("我宣誓"));
    full.slot(EF::headTextRemainingSec) = FakeRoom::number(1.5);
    full.slot(EF::headTextKind) = FakeRoom::text(QStringLiteral("oath"));
    // An empty number shows as "?", and the fields that are not set take their defaults.
    room->put_entity(QStringLiteral("e2")).slot(EF::publicNumber) = FakeRoom::text(QString());
    // A key without a record gives no figure, so three keys lead to two records.
    room->put_none_entity(QStringLiteral("e3"));
    start();
    const match::FigureRecords& figures = map.last_figures();
    ASSERT_EQ(figures.size(), 2);
    EXPECT_EQ(figures[0].entity_id, QStringLiteral("e1"));
    EXPECT_EQ(
        test_support::record_variant(figures[0].record),
        (QVariantMap{{QStringLiteral("publicNumber"), QStringLiteral("17")},
                     {QStringLiteral("x"), 12.5},
                     {QStringLiteral("y"), 30.25},
                     {QStringLiteral("dir"), 3},
                     {QStringLiteral("oathDone"), true},
                     {QStringLiteral("headText"), QStringLiteral("我宣誓")},
                     {QStringLiteral("headTextRemainingSec"), 1.5},
                     {QStringLiteral("headTextKind"), QVariant::fromValue(HeadTextKind::Oath)},
                     {QStringLiteral("targetRing"), QVariant::fromValue(TargetRingKind::None)}}));
    EXPECT_EQ(
        test_support::record_variant(figures[1].record),
        (QVariantMap{{QStringLiteral("publicNumber"), QStringLiteral("?")},
                     {QStringLiteral("x"), 0.0},
                     {QStringLiteral("y"), 0.0},
                     {QStringLiteral("dir"), 0},
                     {QStringLiteral("oathDone"), false},
                     {QStringLiteral("headText"), QString()},
                     {QStringLiteral("headTextRemainingSec"), 0.0},
                     {QStringLiteral("headTextKind"), QVariant::fromValue(HeadTextKind::None)},
                     {QStringLiteral("targetRing"), QVariant::fromValue(TargetRingKind::None)}}));
    // No figure was assigned, so the map is told of no own one.
    EXPECT_EQ(map.last(QStringLiteral("set_entities"))[1].toString(), QString());
    EXPECT_EQ(map.last(QStringLiteral("set_death_anim_enabled")), QVariantList{true});
    EXPECT_EQ(map.last(QStringLiteral("set_game_over")),
              (QVariantList{false, QVariantList{}, QString(), false}));
}

TEST_F(RefreshTest, FigureListKeepsFiguresThatLeftAsOutAfterThePresentOnes) {
    set_phase(QStringLiteral("playing"));
    start();
    assign(QStringLiteral("e2"));
    add_entity(QStringLiteral("e1"), QStringLiteral("1"));
    add_entity(QStringLiteral("e2"), QStringLiteral("2"));
    add_entity(QStringLiteral("e3"), QStringLiteral("3"));
    tick();
    // The number changes while the figure is still there. The controller must take over the new
    // one, as the entry for a figure that is out can no longer be read from the state.
    room->set_entity_field(QStringLiteral("e1"), EF::publicNumber,
                           FakeRoom::text(QStringLiteral("11")));
    tick();
    room->remove_entity(QStringLiteral("e1"));
    room->remove_entity(QStringLiteral("e3"));
    room->apply({QStringLiteral("entities:remove"), QStringLiteral("entities:change")});
    const match::FigureListItems items = ui.last_entity_items();
    ASSERT_EQ(items.size(), 3);
    // The flags not named are false, and the comparison covers the whole item.
    EXPECT_EQ(items[0], (match::FigureListItem{.entity_id = QStringLiteral("e2"),
                                               .publicNumber = QStringLiteral("2"),
                                               .is_me = true}));
    // Shown with 11, the number last seen, and not with 1, the number it came in with.
    EXPECT_EQ(items[1], (match::FigureListItem{.entity_id = QStringLiteral("e1"),
                                               .publicNumber = QStringLiteral("11"),
                                               .is_eliminated = true}));
    EXPECT_EQ(items[2].entity_id, QStringLiteral("e3"));
    // A figure that comes back takes its place among the present ones.
    add_entity(QStringLiteral("e3"), QStringLiteral("3"));
    tick();
    EXPECT_EQ(entity_list_ids(),
              (QStringList{QStringLiteral("e2"), QStringLiteral("e3"), QStringLiteral("e1")}));
    // "assign" forgets every figure seen.
    assign(QStringLiteral("e2"));
    // No tick() comes between: the message itself leads to a new list. e1 is gone from it, because
    // it was known only from memory.
    EXPECT_EQ(entity_list_ids(), (QStringList{QStringLiteral("e2"), QStringLiteral("e3")}));
}

// Tells a key without a record from a key that is missing. The first hides the figure for now;
// only the second makes it count as out.
TEST_F(RefreshTest, KnownFigureWhoseKeyHoldsNoRecordIsNeitherShownNorOut) {
    set_phase(QStringLiteral("playing"));
    add_entity(QStringLiteral("e1"), QStringLiteral("1"));
    add_entity(QStringLiteral("e2"), QStringLiteral("2"));
    start();
    room->put_none_entity(QStringLiteral("e1"));
    tick();
    EXPECT_EQ(entity_list_ids(), QStringList{QStringLiteral("e2")});
    // The map must leave the figure out just as the list does.
    ASSERT_EQ(map.last_figures().size(), 1);
    // Once the key is gone the figure is out, with the number last seen.
    room->remove_entity(QStringLiteral("e1"));
    tick();
    EXPECT_EQ(entity_list_ids(), (QStringList{QStringLiteral("e2"), QStringLiteral("e1")}));
    EXPECT_EQ(ui.last_entity_items()[1].publicNumber, QStringLiteral("1"));
}

TEST_F(RefreshTest, PlayingWithoutEntitiesEmptiesTheListAndTheMapAndEndsThePenalty) {
    set_phase(QStringLiteral("playing"));
    start();
    clock.set_ms(1000);
    room->deliver(QStringLiteral("defuse_punishment"), QVariant());
    // Makes sure that a penalty is running, since the check for 0 below would otherwise pass
    // without one.
    ASSERT_GT(controller->defuse_penalty_until_ms(), 0);
    // Drops the calls made at the start, so that the two counts of 0 below speak for this refresh
    // alone.
    forget_calls();
    tick();
    // The clock still stands at 1000, so it is the missing entities and not the passing of time
    // that end the penalty.
    EXPECT_EQ(controller->defuse_penalty_until_ms(), 0);
    EXPECT_EQ(ui.last(QStringLiteral("set_entity_list")), QVariantList{QVariantList{}});
    EXPECT_EQ(ui.last(QStringLiteral("set_defuse_prompt")), QVariantList{false});
    EXPECT_EQ(map.last(QStringLiteral("set_defuse_overlay")), (QVariantList{false, 0.0}));
    EXPECT_EQ(map.last(QStringLiteral("set_entities")), (QVariantList{QVariantList{}, QString()}));
    // This branch ends early: it empties the figures and the prompt but leaves the banner and the
    // hazard as they were.
    EXPECT_EQ(map.count(QStringLiteral("set_top_banner")), 0);
    EXPECT_EQ(map.count(QStringLiteral("set_disaster")), 0);
}

struct PenaltyCase {
    const char* name;
    const char* phase;
    // The lobby case has a figure and still loses the penalty, so there the phase alone decides.
    bool with_entities;
    bool kept;
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const PenaltyCase& c, std::ostream* os) {
    *os << c.name;
}

class DefusePenaltyTest : public RefreshTest, public ::testing::WithParamInterface<PenaltyCase> {};

TEST_P(DefusePenaltyTest, EndsOnlyInTheLobbyAndInPlayWithoutFigures) {
    const PenaltyCase& c = GetParam();
    set_phase(QString::fromLatin1(c.phase));
    if (c.with_entities) {
        add_entity(QStringLiteral("e1"), QStringLiteral("1"));
    }
    start();
    clock.set_ms(1000);
    room->deliver(QStringLiteral("defuse_punishment"), QVariant());
    tick();
    // The message came at 1000 ms and the penalty ends at 5000, so it lasts 4000 ms. The time is 0
    // when no penalty is running.
    EXPECT_EQ(controller->defuse_penalty_until_ms(), c.kept ? 5000 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, DefusePenaltyTest,
    ::testing::Values(PenaltyCase{"Lobby", "lobby", true, false},
                      PenaltyCase{"Finished", "finished", false, true},
                      PenaltyCase{"PlayingWithFigures", "playing", true, true},
                      PenaltyCase{"PlayingWithoutFigures", "playing", false, false}),
    [](const ::testing::TestParamInfo<PenaltyCase>& info) { return std::string(info.param.name); });

TEST_F(RefreshTest, OathLineIsPrintedWhenAFigureSwears) {
    set_phase(QStringLiteral("playing"));
    add_entity(QStringLiteral("e1"), QStringLiteral("5"));
    start();
    // A figure that has not sworn prints nothing when it is first seen.
    EXPECT_TRUE(log.lines.isEmpty());
    room->set_entity_field(QStringLiteral("e1"), EF::oathDone, FakeRoom::flag(true));
    tick();
    // The second refresh finds the flag still set. The line belongs to the change from false to
    // true, so it is not printed again.
    tick();
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("[宣誓] #5 跟呼")});
    // The refresh after this must see the flag cleared; only then is the next oath a change and
    // worth a second line.
    room->set_entity_field(QStringLiteral("e1"), EF::oathDone, FakeRoom::flag(false));
    tick();
    room->set_entity_field(QStringLiteral("e1"), EF::oathDone, FakeRoom::flag(true));
    tick();
    EXPECT_EQ(log.lines.size(), 2);
}

TEST_F(RefreshTest, HeadTextKindsOfOtherFiguresPlayTheirCueOnChange) {
    set_phase(QStringLiteral("playing"));
    start();
    assign(QStringLiteral("me"));
    add_entity(QStringLiteral("me"), QStringLiteral("1"));
    add_entity(QStringLiteral("o"), QStringLiteral("2"));
    // Lets the controller see both figures without a head text first, so that the kinds set below
    // are changes.
    tick();
    // Refreshes after each edit, because two edits in one refresh would show only the last kind
    // and lose the change between them.
    const auto kind = [this](const char* id, const char* k) {
        room->set_entity_field(QString::fromLatin1(id), EF::headTextKind,
                               FakeRoom::text(QString::fromLatin1(k)));
        tick();
    };
    kind("o", "oath");
    kind("o", "oath");
    EXPECT_EQ(cues(), QStringList{QStringLiteral("oath")});
    // Clearing the kind makes no sound itself but ends the first oath, so the same kind right
    // after it is a change again and plays once more.
    kind("o", "");
    kind("o", "oath");
    kind("o", "suspicion");
    kind("o", "defuse");
    // This word is not a known kind and stays silent, and so does the player's own oath in the
    // next line.
    kind("o", "shout");
    kind("me", "oath");
    // The whole history is compared: the first oath, the one after the gap, the suspicion, and the
    // defuse, whose cue is named "defused".
    EXPECT_EQ(cues(), (QStringList{QStringLiteral("oath"), QStringLiteral("oath"),
                                   QStringLiteral("suspicion"), QStringLiteral("defused")}));
}

TEST_F(RefreshTest, MatchScreenOpeningOnALongFeedPlaysEachNewLine) {
    // The feed is filled before the start. Nothing was seen before, so both lines count as new and
    // each plays the cue that its text calls for.
    room->set_kill_feed({QStringLiteral("炸弹爆炸"), QStringLiteral("被灾害杀死")});
    start();
    EXPECT_EQ(cues(), (QStringList{QStringLiteral("explosion"), QStringLiteral("disaster-death")}));
}

} // namespace

namespace {

struct FieldEdit {
    const char* name;
    // The slot of the entity record that is overwritten, given as an index of the entity schema.
    std::size_t field;
    room::StateValue value;
    // The name under which the changed field appears once the figure record is turned into a map.
    const char* key;
    // May differ from the value put in: a number that is taken away is expected as "?", and a kind
    // given as text is expected as its enum value.
    QVariant shown;
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const FieldEdit& c, std::ostream* os) {
    *os << c.name;
}

class FigureRecordUpdateTest : public RefreshTest,
                               public ::testing::WithParamInterface<FieldEdit> {};

// Records of unchanged figures are reused between refreshes; any change of a
// field must still show in the next one, in the record and the list item.
TEST_P(FigureRecordUpdateTest, ChangedFieldShowsAtTheNextRefresh) {
    set_phase(QStringLiteral("playing"));
    add_entity(QStringLiteral("e1"), QStringLiteral("1"), 5, 6);
    add_entity(QStringLiteral("e2"), QStringLiteral("2"), 7, 8);
    start();
    // A second refresh without a change comes before the edit, so the records have already been
    // through the unchanged case when the field is edited.
    tick();
    room->set_entity_field(QStringLiteral("e2"), GetParam().field, GetParam().value);
    tick();
    const match::FigureRecords& figures = map.last_figures();
    ASSERT_EQ(figures.size(), 2);
    const QVariantMap changed = test_support::record_variant(figures[1].record);
    EXPECT_EQ(changed.value(QString::fromLatin1(GetParam().key)), GetParam().shown);
    // The neighbour was not edited and must keep its own values, so a record reused for the wrong
    // figure would show here.
    EXPECT_EQ(figures[0].record.x, 5.0);
    // The list item is built apart from the map's record, and its number has to follow the same
    // change.
    EXPECT_EQ(ui.last_entity_items()[1].publicNumber, figures[1].record.publicNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FigureRecordUpdateTest,
    ::testing::Values(FieldEdit{"Number", EF::publicNumber, FakeRoom::text(QStringLiteral("22")),
                                "publicNumber", QStringLiteral("22")},
                      FieldEdit{"NumberGone", EF::publicNumber, room::StateValue(), "publicNumber",
                                QStringLiteral("?")},
                      FieldEdit{"X", EF::x, FakeRoom::number(9.5), "x", 9.5},
                      FieldEdit{"Y", EF::y, FakeRoom::number(1.25), "y", 1.25},
                      FieldEdit{"Dir", EF::dir, FakeRoom::number(6), "dir", 6},
                      FieldEdit{"Oath", EF::oathDone, FakeRoom::flag(true), "oathDone", true},
                      FieldEdit{"HeadText", EF::headText, FakeRoom::text(QStringLiteral("嘿")),
                                "headText", QStringLiteral("嘿")},
                      FieldEdit{"HeadTextSeconds", EF::headTextRemainingSec, FakeRoom::number(0.5),
                                "headTextRemainingSec", 0.5},
                      FieldEdit{"HeadTextKind", EF::headTextKind,
                                FakeRoom::text(QStringLiteral("suspicion")), "headTextKind",
                                QVariant::fromValue(HeadTextKind::Suspicion)}),
    [](const ::testing::TestParamInfo<FieldEdit>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Names on one line -----------------------------------------------------------------------

struct OneLineCase {
    const char* name;
    const char* phase;
    // Puts a name with breaks or control characters into the state before the controller starts.
    std::function<void(FakeRoom&)> change;
    // What the views were given, read from the last call.
    std::function<QString(const test_support::RecordingGameMap&,
                          const test_support::RecordingGameUi&)>
        shown;
    // The text after cleaning: a run of such characters has become a single space.
    QString expected;
};

// GoogleTest finds this overload by the type of its argument and prints the name where it would
// otherwise print the bytes of the struct.
[[maybe_unused]] void PrintTo(const OneLineCase& c, std::ostream* os) {
    *os << c.name;
}

class OneLineNameTest : public RefreshTest, public ::testing::WithParamInterface<OneLineCase> {};

// Names come from other players and may hold line breaks and other control
// characters; the views are given them on one line, so that no label or row
// grows to several lines.
TEST_P(OneLineNameTest, NamesReachTheViewsOnOneLine) {
    const OneLineCase& c = GetParam();
    set_phase(QString::fromLatin1(c.phase));
    c.change(*room);
    start();
    tick();
    // Each case reads a different view, so the two recorders are both passed and the case picks
    // its own.
    EXPECT_EQ(c.shown(map, ui), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OneLineNameTest,
    ::testing::Values(
        OneLineCase{"RoomName", "lobby",
                    [](FakeRoom& r) {
                        // The two line breaks in a row give one space and not two, and the tab
                        // gives one as well.
                        r.set_field(GS::roomDisplayName,
                                    FakeRoom::text(QStringLiteral("周末\n\n局\t啊")));
                    },
                    [](const auto&, const auto& ui) {
                        // value() gives an invalid QVariant when the list is too short, so a
                        // missing call fails the comparison and does not index out of bounds.
                        return ui.last(QStringLiteral("set_room_info")).value(0).toString();
                    },
                    QStringLiteral("周末 局 啊")},
        OneLineCase{"SeatNickname", "lobby",
                    [](FakeRoom& r) {
                        r.set_field(GS::humanCount, FakeRoom::number(4));
                        // The carriage return and line feed together become one space. The escape
                        // character at the end becomes one too, and it is not trimmed away, hence
                        // the space at the end of the expected name.
                        r.add_seat(QStringLiteral("a"), QStringLiteral("小\r\n明\x1b"), false);
                    },
                    [](const auto&, const auto& ui) {
                        // Goes from the call's arguments to the seat list, from there to its first
                        // seat, and to the nickname in that seat's map.
                        return ui.last(QStringLiteral("set_lobby_player_list"))
                            .value(0)
                            .toList()
                            .value(0)
                            .toMap()
                            .value(QStringLiteral("nickname"))
                            .toString();
                    },
                    QStringLiteral("小 明 ")},
        OneLineCase{"ResultNickname", "finished",
                    [](FakeRoom& r) {
                        // U+2028 is the Unicode line separator. It is no control character but
                        // still breaks a line when text is laid out, so it has to be replaced too.
                        r.add_result_row().slot(RF::nickname) =
                            FakeRoom::text(QString::fromUtf16(u"甲\u2028乙"));
                    },
                    [](const auto& map, const auto&) {
                        // The rows are the second argument of the call; the first says whether the
                        // table is shown.
                        return map.last(QStringLiteral("set_game_over"))
                            .value(1)
                            .toList()
                            .value(0)
                            .toMap()
                            .value(QStringLiteral("nickname"))
                            .toString();
                    },
                    QStringLiteral("甲 乙")},
        OneLineCase{"FeedLine", "lobby",
                    [](FakeRoom& r) { r.add_kill_line(QStringLiteral("小\n明\n出局")); },
                    [](const auto&, const auto& ui) { return ui.last_feed_lines().value(0); },
                    QStringLiteral("[12:00:00] 小 明 出局")}),
    [](const ::testing::TestParamInfo<OneLineCase>& info) { return std::string(info.param.name); });

} // namespace
