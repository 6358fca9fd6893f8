/*
 * Runs a real MatchController against a fake room, map, UI, music player, clock and frame loop,
 * and judges it by the calls they record. A typical test prepares the room, starts the controller,
 * drops the calls made so far and then raises one event, since starting already refreshes the
 * screen. A refresh is counted through set_room_info, which appears once per refresh. Room
 * messages, signals and button presses enter from one side; requests to the room, UI calls and
 * navigation signals come out at the other. Ready is the one request that waits for the end of the
 * frame.
 */
#include "match_fixture.h"

#include "room/schemas/entity.h"
#include "room/schemas/game_schemas.h"
#include "room/schemas/game_state.h"
#include "settings/settings_manager.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using GS = room::schemas::GameStateFields;
using EF = room::schemas::GameStateEntityFields;
using match::MatchController;
using test_support::FakeRoom;

class MatchControllerTest : public match_test::MatchFixture {};

// Creation and binding ------------------------------------------------------

TEST_F(MatchControllerTest, WithoutRoomOffersTheConnectButtonAndBindsNothing) {
    start(/*with_room=*/false);
    EXPECT_EQ(ui.ops(), QStringList{QStringLiteral("set_connect_btn_text")});
    EXPECT_EQ(ui.last(QStringLiteral("set_connect_btn_text")),
              QVariantList{QStringLiteral("进入大厅")});
    EXPECT_TRUE(map.calls().isEmpty());

    // A bound controller would refresh on this update, so a count of zero shows that no
    // subscription was made.
    room->apply({QStringLiteral("phase:replace")});
    EXPECT_EQ(ui.count(QStringLiteral("set_room_info")), 0);

    // The leave and result buttons are wired only with a bound room.
    controller->on_leave_room_pressed();
    controller->on_game_over_leave_pressed();
    controller->on_ready_pressed();
    // Ready is sent at the end of a frame, so the loop has to run before an empty sent() proves
    // anything.
    loop.advance(1.0 / 60);
    EXPECT_EQ(title_requests, 0);
    EXPECT_TRUE(room->sent().isEmpty());

    controller->on_connect_pressed();
    EXPECT_EQ(room_browser_requests, 1);
}

TEST_F(MatchControllerTest, BindingHidesThenDisablesTheConnectButtonThenRefreshes) {
    start();
    const QStringList ops = ui.ops();
    // Guards the indexing below. Only the first three calls are pinned: hide, disable, then the
    // refresh, whose first call is set_room_info. Whatever the refresh does after that is left
    // open.
    ASSERT_GE(ops.size(), 3);
    EXPECT_EQ(ops[0], QStringLiteral("set_connect_btn_visible"));
    EXPECT_EQ(ui.calls()[0].args, QVariantList{false});
    EXPECT_EQ(ops[1], QStringLiteral("set_connect_btn_disabled"));
    EXPECT_EQ(ui.calls()[1].args, QVariantList{true});
    EXPECT_EQ(ops[2], QStringLiteral("set_room_info"));
    // The connect button does nothing while a room is held.
    controller->on_connect_pressed();
    EXPECT_EQ(room_browser_requests, 0);
}

TEST_F(MatchControllerTest, EachOfTheTwentyEightKeysAndTheStateEventRunsOneRefresh) {
    start();
    for (const char* key : MatchController::NOTIFICATION_KEYS) {
        // Clearing before each key ties the count of 1 to that key alone. notify() raises the key
        // without a whole-state event, which is why the two unsubscribed fields further down give
        // 0.
        ui.clear();
        room->notify(QString::fromLatin1(key));
        EXPECT_EQ(ui.count(QStringLiteral("set_room_info")), 1) << key;
    }
    ui.clear();
    // An update that changed no field still raises the whole-state event and so refreshes once.
    room->apply({});
    EXPECT_EQ(ui.count(QStringLiteral("set_room_info")), 1);
    // Fields without a subscription of their own reach the client only
    // through the whole-state event.
    ui.clear();
    room->notify(QStringLiteral("worldW:replace"));
    room->notify(QStringLiteral("config:replace"));
    EXPECT_EQ(ui.count(QStringLiteral("set_room_info")), 0);
}

// The notifications of one update wait for its whole-state event, which runs
// one refresh; the old way, kept for the comparison tests, refreshes at each.
TEST_F(MatchControllerTest, AnUpdateRefreshesOnceHoweverManyFieldsItChanged) {
    using Policy = match::RefreshScheduler::Policy;
    const QStringList four_fields{"serverTimeMs:replace", "entities:change", "bombs:add",
                                  "killFeed:add"};
    // Under EveryNotification the four field notifications and the closing whole-state event each
    // refresh, giving 4 + 1 = 5. Under OncePerUpdate the same update gives 1, and so does an
    // update with no field at all.
    const struct {
        const char* name;
        Policy policy;
        QStringList keys;
        int refreshes;
    } cases[] = {
        {"no field", Policy::OncePerUpdate, {}, 1},
        {"one field", Policy::OncePerUpdate, {"serverTimeMs:replace"}, 1},
        {"four fields", Policy::OncePerUpdate, four_fields, 1},
        {"four fields, every notification", Policy::EveryNotification, four_fields, 5},
    };
    start();
    for (const auto& c : cases) {
        // One controller serves all the cases, so the policy is set anew and the recorded calls
        // are dropped before each update.
        controller->set_refresh_policy(c.policy);
        ui.clear();
        room->apply(c.keys);
        EXPECT_EQ(ui.count(QStringLiteral("set_room_info")), c.refreshes) << c.name;
    }
}

TEST_F(MatchControllerTest, NotificationKeysNameGameStateFieldsInTheirOrder) {
    // Written out in full and compared with its order, so a key that is added, dropped, renamed or
    // moved in NOTIFICATION_KEYS fails here and this list has to follow.
    const QStringList expected{
        "phase:replace",
        "clientCount:replace",
        "entities:add",
        "entities:remove",
        "entities:change",
        "oathPhase:replace",
        "oathRemainingSec:replace",
        "disasterPhase:replace",
        "disasterRemainingSec:replace",
        "shelters:add",
        "shelters:remove",
        "shelters:change",
        "bombs:add",
        "bombs:remove",
        "bombs:change",
        "serverTimeMs:replace",
        "killFeed:add",
        "killFeed:remove",
        "killFeed:change",
        "roomDisplayName:replace",
        "humanCount:replace",
        "botCount:replace",
        "hostSessionId:replace",
        "humanSlotInfos:add",
        "humanSlotInfos:remove",
        "humanSlotInfos:change",
        "countdownRemainingSec:replace",
        "winnerEntityId:replace",
    };
    QStringList keys;
    for (const char* key : MatchController::NOTIFICATION_KEYS) {
        keys.append(QString::fromLatin1(key));
    }
    EXPECT_EQ(keys, expected);
    // Each key is a field of the state with a kind that its wire type raises.
    const room::RecordType& type = room::schemas::game_state_type();
    for (const QString& key : keys) {
        const QStringList parts = key.split(u':');
        ASSERT_EQ(parts.size(), 2) << key.toStdString();
        const int index = type.index_of(parts[0].toStdString());
        // Must hold before the cast below, where a negative index would turn into a huge unsigned
        // one.
        ASSERT_GE(index, 0) << key.toStdString();
        const bool primitive = room::is_primitive(type.field(static_cast<std::size_t>(index)).wire);
        // The check works in both directions: a primitive field such as phase must be subscribed
        // with replace, and a container such as bombs with add, remove or change. A key like
        // "bombs:replace" would fail.
        EXPECT_EQ(parts[1] == u"replace", primitive) << key.toStdString();
    }
}

TEST_F(MatchControllerTest, RefreshWithoutStateDoesNothing) {
    // The state has to be taken away before start(), because binding refreshes at once. Without a
    // state the binding sends no nickname either.
    room->set_state_present(false);
    start();
    EXPECT_EQ(ui.count(QStringLiteral("set_room_info")), 0);
    EXPECT_TRUE(map.calls().isEmpty());
    EXPECT_TRUE(room->sent().isEmpty());
}

// Server messages -----------------------------------------------------------

TEST_F(MatchControllerTest, AssignTakesTheEntityIdSendsTheNicknameAndRefreshes) {
    set_phase(QStringLiteral("playing"));
    start();
    // start() has already refreshed and sent a nickname. Dropping those calls makes the single
    // setNickname and the single refresh below belong to "assign".
    forget_calls();
    room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e1"}});
    EXPECT_EQ(controller->my_entity_id(), QStringLiteral("e1"));
    const auto nicknames = room->sent_of_type(QStringLiteral("setNickname"));
    ASSERT_EQ(nicknames.size(), 1);
    EXPECT_EQ(nicknames[0].payload.value(QStringLiteral("nickname")).toString(),
              QStringLiteral("玩家"));
    EXPECT_EQ(ui.count(QStringLiteral("set_room_info")), 1);
}

// A payload that is not a map, or is a map without the key the handlers read. The same value is
// delivered under three message types, so it must be wrong for each of them.
struct BadPayload {
    // Becomes the last part of the test name, so it must be unique within the suite and hold only
    // letters, digits or underscores.
    const char* name;
    QVariant payload;
};

// Test names show the case's name, not its bytes.
[[maybe_unused]] void PrintTo(const BadPayload& c, std::ostream* os) {
    *os << c.name;
}

// MatchFixture already brings in the test base class, so only the parameter interface is added.
// TestWithParam would add a second ::testing::Test base.
class MalformedMessageTest : public match_test::MatchFixture,
                             public ::testing::WithParamInterface<BadPayload> {};

TEST_P(MalformedMessageTest, AssignAndEliminatedIgnoreTheWrongForm) {
    start();
    // A valid id comes first, so the checks can tell "ignored" from "never set": e1 must survive
    // the bad "assign" and must not move away on the bad "eliminated".
    room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e1"}});
    forget_calls();
    room->deliver(QStringLiteral("assign"), GetParam().payload);
    room->deliver(QStringLiteral("eliminated"), GetParam().payload);
    room->deliver(QStringLiteral("defuse_blocked"), GetParam().payload);
    EXPECT_EQ(controller->my_entity_id(), QStringLiteral("e1"));
    EXPECT_TRUE(controller->eliminated_my_entity_id().isEmpty());
    EXPECT_TRUE(room->sent().isEmpty());
    EXPECT_TRUE(ui.calls().isEmpty());
    EXPECT_EQ(controller->feed().local_line_count(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, MalformedMessageTest,
    ::testing::Values(BadPayload{"None", QVariant()},
                      BadPayload{"Text", QVariant(QStringLiteral("e2"))},
                      BadPayload{"List", QVariant(QVariantList{QStringLiteral("e2")})},
                      BadPayload{"DictionaryWithoutTheKey",
                                 QVariant(QVariantMap{{QStringLiteral("other"), "e2"}})}),
    [](const ::testing::TestParamInfo<BadPayload>& info) { return std::string(info.param.name); });

TEST_F(MatchControllerTest, EliminatedMovesTheIdAndShowsTheMessageAtOnce) {
    set_phase(QStringLiteral("playing"));
    start();
    room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e1"}});
    forget_calls();
    // No tick follows, so the line has to reach the UI from within the message handler. The id is
    // moved, not copied: my_entity_id() becomes empty as eliminated_my_entity_id() takes e1.
    room->deliver(QStringLiteral("eliminated"),
                  QVariantMap{{QStringLiteral("message"), QStringLiteral("你被炸死了")}});
    EXPECT_TRUE(controller->my_entity_id().isEmpty());
    EXPECT_EQ(controller->eliminated_my_entity_id(), QStringLiteral("e1"));
    EXPECT_EQ(ui.last_feed_lines(), QStringList{QStringLiteral("[12:00:00] 你被炸死了")});
    // The next match's "assign" forgets the eliminated id.
    room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e2"}});
    EXPECT_EQ(controller->my_entity_id(), QStringLiteral("e2"));
    EXPECT_TRUE(controller->eliminated_my_entity_id().isEmpty());
}

TEST_F(MatchControllerTest, DefusePunishmentStartsThePenaltyWhateverThePayload) {
    start();
    clock.set_ms(10'000);
    forget_calls();
    room->deliver(QStringLiteral("defuse_punishment"), QVariant());
    // The penalty is counted from the clock at delivery: 10'000 + 4'000 = 14'000 ms. The message's
    // content plays no part, since even a null payload starts it.
    EXPECT_EQ(controller->defuse_penalty_until_ms(), 14'000);
    EXPECT_EQ(map.last(QStringLiteral("set_self_foot_note")),
              (QVariantList{QStringLiteral("你身上没有炸弹，4秒内无法再次拆弹"),
                            test_support::colour_variant({1.0, 0.82, 0.2, 1.0})}));
    EXPECT_EQ(controller->feed().local_line_count(), 0U);
    // No refresh runs; a message shows at the next one.
    room->deliver(QStringLiteral("defuse_punishment"),
                  QVariantMap{{QStringLiteral("message"), QStringLiteral("拆弹失败")}});
    // An empty text starts the penalty again but adds no line. Three punishments therefore leave
    // three foot notes and one feed line, and the tick adds no further note.
    room->deliver(QStringLiteral("defuse_punishment"),
                  QVariantMap{{QStringLiteral("message"), QString()}});
    EXPECT_EQ(ui.count(QStringLiteral("set_feed_lines")), 0);
    tick();
    EXPECT_EQ(ui.last_feed_lines(), QStringList{QStringLiteral("[12:00:00] 拆弹失败")});
    EXPECT_EQ(map.count(QStringLiteral("set_self_foot_note")), 3);
}

TEST_F(MatchControllerTest, DefuseBlockedOnlyAddsItsMessage) {
    start();
    forget_calls();
    room->deliver(QStringLiteral("defuse_blocked"),
                  QVariantMap{{QStringLiteral("message"), QStringLiteral("拆弹被阻止")}});
    // Neither a payload without a message nor an unknown message type adds anything, so one line
    // is left to show after the tick.
    room->deliver(QStringLiteral("defuse_blocked"), QVariantMap{});
    room->deliver(QStringLiteral("some_other_type"),
                  QVariantMap{{QStringLiteral("message"), QStringLiteral("不该出现")}});
    EXPECT_TRUE(map.calls().isEmpty());
    EXPECT_EQ(controller->defuse_penalty_until_ms(), 0);
    tick();
    EXPECT_EQ(ui.last_feed_lines(), QStringList{QStringLiteral("[12:00:00] 拆弹被阻止")});
}

// Player requests -------------------------------------------------------------

TEST_F(MatchControllerTest, ReadyIsSentAtTheEndOfTheFrame) {
    start();
    forget_calls();
    controller->on_ready_pressed();
    EXPECT_TRUE(room->sent().isEmpty());
    loop.advance(1.0 / 60);
    ASSERT_EQ(room->sent().size(), 1);
    EXPECT_EQ(room->sent()[0].type, QStringLiteral("ready"));
    EXPECT_TRUE(room->sent()[0].payload.isEmpty());
    // A second frame shows that the request was used up by the first: the count stays at 1.
    loop.advance(1.0 / 60);
    EXPECT_EQ(room->sent().size(), 1);
}

TEST_F(MatchControllerTest, ReadyIsDroppedWhenTheRoomIsGoneByTheEndOfTheFrame) {
    start();
    forget_calls();
    controller->on_ready_pressed();
    // The room goes away between the press and the end of the frame. The deferred send has to look
    // for the room when it runs, not rely on the one held at the press.
    room->raise_server_error(4000, QStringLiteral("gone"));
    loop.advance(1.0 / 60);
    EXPECT_TRUE(room->sent().isEmpty());
}

TEST_F(MatchControllerTest, HostSettingsAndRematchAreSentWithTheirPayloads) {
    start();
    forget_calls();
    // No frame is run before the checks, so unlike ready these requests go out at once, in the
    // order of the calls.
    controller->on_capacity_changed(6);
    controller->on_bot_count_changed(3);
    controller->on_game_over_rematch_pressed();
    ASSERT_EQ(room->sent().size(), 3);
    EXPECT_EQ(room->sent()[0].type, QStringLiteral("setCapacity"));
    EXPECT_EQ(room->sent()[0].payload, (QVariantMap{{QStringLiteral("capacity"), 6}}));
    EXPECT_EQ(room->sent()[1].type, QStringLiteral("setBotCount"));
    EXPECT_EQ(room->sent()[1].payload, (QVariantMap{{QStringLiteral("botCount"), 3}}));
    EXPECT_EQ(room->sent()[2].type, QStringLiteral("rematch"));
    EXPECT_TRUE(room->sent()[2].payload.isEmpty());
}

TEST_F(MatchControllerTest, RequestsWithoutRoomSendNothing) {
    start(/*with_room=*/false);
    controller->on_capacity_changed(6);
    controller->on_bot_count_changed(3);
    controller->on_game_over_rematch_pressed();
    controller->on_ready_pressed();
    loop.advance(1.0 / 60);
    EXPECT_TRUE(room->sent().isEmpty());
}

// Room events -----------------------------------------------------------------

TEST_F(MatchControllerTest, RequestedLeaveGoesToTheRoomBrowserKeepingTheClient) {
    start();
    // Puts a local line into the feed, so that the zero after the leave shows it was cleared and
    // not merely empty all along.
    room->deliver(QStringLiteral("defuse_blocked"),
                  QVariantMap{{QStringLiteral("message"), QStringLiteral("本地")}});
    ASSERT_EQ(controller->feed().local_line_count(), 1U);
    controller->on_leave_room_pressed();
    EXPECT_EQ(room->leave_calls(), 1);
    // Pressing leave only asks the room. Navigation waits until the membership has really ended,
    // which the fake room signals separately.
    EXPECT_EQ(room_browser_requests, 0);
    room->end_membership();
    EXPECT_EQ(room_browser_requests, 1);
    EXPECT_EQ(title_requests, 0);
    EXPECT_FALSE(holder.has_room());
    // The client is kept for the room browser after a requested leave; an unasked leave or a room
    // error sets this pointer to null.
    EXPECT_EQ(holder.client, client);
    EXPECT_EQ(controller->feed().local_line_count(), 0U);
    // The room is let go: later state changes refresh nothing.
    ui.clear();
    tick();
    EXPECT_TRUE(ui.calls().isEmpty());
}

TEST_F(MatchControllerTest, ResultOverlayLeaveActsLikeTheSidePanelLeave) {
    start();
    controller->on_game_over_leave_pressed();
    EXPECT_EQ(room->leave_calls(), 1);
    room->end_membership();
    EXPECT_EQ(room_browser_requests, 1);
}

TEST_F(MatchControllerTest, LeaveThatThePlayerDidNotAskForDropsTheClient) {
    start();
    // Sends a kill feed entry through one refresh first, so the zero counts at the end are checked
    // on a feed that has been in use.
    room->set_kill_feed({QStringLiteral("甲")});
    tick();
    // Nothing was pressed before this, so the controller takes the end as unasked and goes to the
    // title instead of the room browser.
    room->end_membership();
    EXPECT_EQ(title_requests, 1);
    EXPECT_EQ(room_browser_requests, 0);
    EXPECT_FALSE(holder.has_room());
    EXPECT_EQ(holder.client, nullptr);
    EXPECT_EQ(controller->feed().stamp_count(), 0U);
    EXPECT_EQ(controller->feed().first_seen_count(), 0U);
}

TEST_F(MatchControllerTest, TheConnectionsHealthReachesTheSidePanel) {
    start();
    ui.clear();
    emit room->latency_changed(23);
    emit room->reconnecting(1);
    emit room->reconnecting(2);
    emit room->latency_changed(41);
    emit room->reconnected();
    EXPECT_THAT(ui.ops(),
                testing::ElementsAre("set_latency_ms", "set_reconnecting", "set_reconnecting",
                                     "set_latency_ms", "set_reconnecting"));
    const auto reconnecting = ui.calls_of(QStringLiteral("set_reconnecting"));
    EXPECT_EQ(reconnecting[0].args.at(0).toInt(), 1);
    EXPECT_EQ(reconnecting[1].args.at(0).toInt(), 2);
    // The third call comes from reconnected(). It passes an invalid QVariant instead of an attempt
    // number, and that is how the side panel learns that the reconnecting state is over.
    EXPECT_FALSE(reconnecting[2].args.at(0).isValid());
    EXPECT_EQ(ui.last(QStringLiteral("set_latency_ms")).at(0).toInt(), 41);
}

TEST_F(MatchControllerTest, AnUnaskedLeaveTellsWhyBeforeTheTitle) {
    start();
    QStringList reasons;
    QObject::connect(controller.get(), &match::MatchController::membership_lost,
                     [&](const QString& reason) { reasons.append(reason); });
    // Puts the side panel into the reconnecting state, so that leaving has something to reset.
    emit room->reconnecting(3);
    room->end_membership();
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_FALSE(reasons[0].isEmpty());
    EXPECT_EQ(title_requests, 1);
    EXPECT_FALSE(ui.last(QStringLiteral("set_reconnecting")).at(0).isValid())
        << "the reconnecting state does not outlive the room";
}

TEST_F(MatchControllerTest, RoomErrorGoesBackToTheTitleAndLaterLeaveGoesThereDirectly) {
    start();
    room->deliver(QStringLiteral("defuse_blocked"),
                  QVariantMap{{QStringLiteral("message"), QStringLiteral("本地")}});
    ASSERT_EQ(controller->feed().local_line_count(), 1U);
    // The error alone ends the binding: room and client are let go, the feed is cleared and the
    // title is asked for without any end_membership().
    room->raise_server_error(4002, QStringLiteral("boom"));
    EXPECT_EQ(title_requests, 1);
    EXPECT_FALSE(holder.has_room());
    EXPECT_EQ(holder.client, nullptr);
    EXPECT_EQ(controller->feed().local_line_count(), 0U);
    // No room is left to wait for, so the press goes straight to the title: title_requests rises
    // from 1 to 2 and the room gets no leave call. A controller that never had a room ignores the
    // same press.
    controller->on_leave_room_pressed();
    EXPECT_EQ(title_requests, 2);
    EXPECT_EQ(room->leave_calls(), 0);
}

TEST_F(MatchControllerTest, DestroyedControllerLeavesNoHandlersOnTheRoom) {
    start();
    controller.reset();
    // Comes after the reset so that calls made during destruction are not counted. The room lives
    // on, and a handler left on it would run on a destroyed controller.
    forget_calls();
    tick();
    room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), "e1"}});
    EXPECT_TRUE(room->sent().isEmpty());
    EXPECT_TRUE(ui.calls().isEmpty());
}

// Music ------------------------------------------------------------------------

TEST_F(MatchControllerTest, MusicStartsOncePerMatchLoopsAndStopsWhenFinished) {
    set_phase(QStringLiteral("playing"));
    // With 2.5 seconds of countdown left the phase is already "playing", yet the music must wait
    // until the countdown reaches 0.
    room->set_field(GS::countdownRemainingSec, FakeRoom::number(2.5));
    start();
    tick();
    EXPECT_EQ(music.play_count(), 0);

    room->set_field(GS::countdownRemainingSec, FakeRoom::number(0.0));
    tick();
    // The second refresh meets the same state, but bgm_started_for_game() is set by then, so the
    // play count stays at 1.
    tick();
    EXPECT_EQ(music.play_count(), 1);
    EXPECT_TRUE(controller->bgm_started_for_game());
    EXPECT_EQ(music.handler_set_count(), 1);
    // The end of the track calls the handler, which plays it again without any refresh: the count
    // goes from 1 to 2.
    music.finish_playback();
    EXPECT_EQ(music.play_count(), 2);

    set_phase(QStringLiteral("finished"));
    tick();
    EXPECT_FALSE(music.is_playing());
    // Remembered instead of compared with a fixed number, because a further refresh in the
    // finished phase calls stop again.
    const int stops = music.stop_count();
    EXPECT_GE(stops, 1);
    tick();
    EXPECT_GT(music.stop_count(), stops);

    // A rematch straight into play does not restart it; the lobby re-arms it.
    set_phase(QStringLiteral("playing"));
    tick();
    EXPECT_EQ(music.play_count(), 2);
    set_phase(QStringLiteral("lobby"));
    tick();
    EXPECT_FALSE(controller->bgm_started_for_game());
    set_phase(QStringLiteral("playing"));
    tick();
    EXPECT_EQ(music.play_count(), 3);
    // Three plays share one finish handler: it was hooked at the first start and not again at the
    // restart after the lobby.
    EXPECT_EQ(music.handler_set_count(), 1);
}

TEST_F(MatchControllerTest, WithoutMusicNothingIsPlayedOrHooked) {
    sound_testing::RecordingMusicPlayer silent(/*has_music=*/false);
    set_phase(QStringLiteral("playing"));
    // Built by hand instead of through the fixture's start(), so that the silent player can be
    // passed in. The settings pointer is null here, which the controller accepts.
    controller =
        std::make_unique<match::MatchController>(holder, nullptr, &silent, loop, clock, map, ui);
    controller->start();
    EXPECT_EQ(silent.play_count(), 0);
    EXPECT_EQ(silent.handler_set_count(), 0);
    // The flag is set although there was nothing to play, so it tells that the start was dealt
    // with, not that music is running.
    EXPECT_TRUE(controller->bgm_started_for_game());
}

} // namespace

namespace {

TEST_F(MatchControllerTest, NicknameComesFromTheSettingsStore) {
    // Gives the store a directory of its own. Declared before the manager, it is destroyed after
    // it, so the files are removed last.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    settings::SettingsManager settings(dir.path());
    // The spaces around the name are gone by the time it is sent. The test sees only the sent
    // text, so it does not tell which side trims them.
    settings.set_player_nickname(QStringLiteral(" 小明 "));
    controller =
        std::make_unique<match::MatchController>(holder, &settings, &music, loop, clock, map, ui);
    // The nickname goes out during start() itself, with no "assign" delivered.
    controller->start();
    const auto sent = room->sent_of_type(QStringLiteral("setNickname"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].payload.value(QStringLiteral("nickname")).toString(), QStringLiteral("小明"));
}

} // namespace
