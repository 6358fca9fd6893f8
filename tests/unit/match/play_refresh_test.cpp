// The play steps of the full refresh and the frame, through the controller:
// target rings and list marks, the player's bombs and the bombs on the
// player, the banner and bars, the shelters, the input that reaches the
// room, and the on-screen controls.
#include "match_fixture.h"

#include "room/schemas/bomb.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_state.h"
#include "settings/rejoin_ticket.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using BF = room::schemas::GameStateBombFields;
using EF = room::schemas::GameStateEntityFields;
using GS = room::schemas::GameStateFields;
using match::TargetRingKind;
using test_support::FakeRoom;

const QString ME = QStringLiteral("me");

class PlayRefreshTest : public match_test::MatchFixture {
protected:
    // A match in play with the player at (100, 100) facing east and three
    // robots: "near" east within range, "side" south within range and "far"
    // out of range.
    void start_playing() {
        set_phase(QStringLiteral("playing"));
        room->set_field(GS::countdownRemainingSec, FakeRoom::number(0));
        room->set_field(GS::serverTimeMs, FakeRoom::number(100'000));
        add_entity(ME, "1", 100, 100);
        add_entity("near", "21", 130, 100);
        add_entity("side", "22", 100, 140);
        add_entity("far", "23", 300, 300);
        start();
        room->deliver(QStringLiteral("assign"), QVariantMap{{QStringLiteral("entityId"), ME}});
        forget_calls();
    }
    void add_entity(const QString& id, const QString& number, double x, double y) {
        room->set_entity_field(id, EF::publicNumber, FakeRoom::text(number));
        room->set_entity_field(id, EF::x, FakeRoom::number(x));
        room->set_entity_field(id, EF::y, FakeRoom::number(y));
    }
    const match::FigureDisplayRecord* figure(const QString& id) const {
        for (const match::FigureEntry& entry : map.last_figures()) {
            if (entry.entity_id == id) {
                return &entry.record;
            }
        }
        return nullptr;
    }
    // The figure's ring; none when the map was given no such figure.
    std::optional<TargetRingKind> ring(const QString& id) const {
        const match::FigureDisplayRecord* record = figure(id);
        return record != nullptr ? std::optional(record->targetRing) : std::nullopt;
    }
    // The figure's item in the last figure list; a figure not listed fails
    // the test.
    match::FigureListItem list_item(const QString& id) const {
        const std::optional<match::FigureListItem> item = ui.last_entity_item(id);
        if (!item) {
            ADD_FAILURE() << id.toStdString() << " is not in the figure list";
        }
        return item.value_or(match::FigureListItem{});
    }
    void frame() { loop.advance(1.0 / 60); }
    // Presses an action for one frame and releases it on the next.
    void press(const QString& action) {
        actions.action_press(action);
        frame();
        actions.action_release(action);
        frame();
    }
    QStringList sent_types() const {
        QStringList types;
        for (const FakeRoom::SentMessage& message : room->sent()) {
            types.append(message.type);
        }
        return types;
    }
    room::StateRecord& bomb(const QString& placer, const QString& target, double placed_at_ms,
                            bool exposed = false) {
        room::StateRecord& added = room->add_bomb(placer, target);
        added.slot(BF::placedAtMs) = FakeRoom::number(placed_at_ms);
        added.slot(BF::exposed) = FakeRoom::flag(exposed);
        return added;
    }
};

TEST_F(PlayRefreshTest, TheFacedFigureInRangeIsPreferredOnTheMapAndInTheList) {
    start_playing();
    tick();
    EXPECT_EQ(ring("near"), TargetRingKind::Preferred);
    EXPECT_EQ(ring("side"), TargetRingKind::InRange);
    EXPECT_EQ(ring("far"), TargetRingKind::None);
    EXPECT_EQ(ring(ME), TargetRingKind::None);
    EXPECT_EQ(controller->target_selection().preferred_target_id(), QStringLiteral("near"));

    const match::FigureListItem near = list_item("near");
    EXPECT_TRUE(near.is_preferred_target);
    EXPECT_TRUE(near.is_in_range);
    EXPECT_FALSE(list_item("side").is_preferred_target);
    EXPECT_TRUE(list_item("side").is_in_range);
    EXPECT_FALSE(list_item("far").is_in_range);

    // Facing south prefers the figure below.
    room->set_entity_field(ME, EF::dir, FakeRoom::number(2));
    tick();
    EXPECT_EQ(ring("side"), TargetRingKind::Preferred);
    EXPECT_EQ(ring("near"), TargetRingKind::InRange);
}

TEST_F(PlayRefreshTest, TheBombRangeComesFromTheStateAndDefaultsTo53) {
    start_playing();
    room->set_entity_field("side", EF::y, FakeRoom::number(153));
    tick();
    EXPECT_EQ(ring("side"), TargetRingKind::InRange);
    room->set_field(GS::bombPlaceRange, FakeRoom::number(40));
    tick();
    EXPECT_EQ(ring("side"), TargetRingKind::None);
}

TEST_F(PlayRefreshTest, CyclingMovesTheTargetAtTheNextRefreshAndPlaceBombNamesIt) {
    start_playing();
    tick();
    press(QStringLiteral("place_bomb"));
    press(QStringLiteral("cycle_target_next"));
    // Before the next refresh the press still names the earlier target.
    press(QStringLiteral("place_bomb"));
    tick();
    EXPECT_EQ(ring("side"), TargetRingKind::Preferred);
    press(QStringLiteral("place_bomb"));
    const QList<FakeRoom::SentMessage> bombs = room->sent_of_type(QStringLiteral("placeBomb"));
    ASSERT_EQ(bombs.size(), 3);
    EXPECT_EQ(bombs[0].payload.value("targetId").toString(), QStringLiteral("near"));
    EXPECT_EQ(bombs[1].payload.value("targetId").toString(), QStringLiteral("near"));
    EXPECT_EQ(bombs[2].payload.value("targetId").toString(), QStringLiteral("side"));

    press(QStringLiteral("cycle_target_prev"));
    tick();
    EXPECT_EQ(ring("near"), TargetRingKind::Preferred);
}

TEST_F(PlayRefreshTest, AnOwnBombShowsItsCountdownAnnouncesItselfAndHidesTheMarks) {
    start_playing();
    tick();
    bomb(ME, "side", 97'500);
    room->apply({QStringLiteral("bombs:add")});
    // One update: one cue, one line.
    EXPECT_EQ(cues(), QStringList{"set-bomb"});
    ASSERT_NE(figure("side"), nullptr);
    EXPECT_EQ(figure("side")->bombRemainingMs, std::optional<double>(4'500));
    for (const QString& id : {ME, QStringLiteral("near"), QStringLiteral("side")}) {
        EXPECT_EQ(ring(id), TargetRingKind::None) << id.toStdString();
        EXPECT_FALSE(list_item(id).is_in_range);
    }
    // The line shows from the next refresh, with its time of day.
    tick();
    EXPECT_TRUE(ui.last_feed_lines().join('\n').contains(QStringLiteral("[你对#22安置了炸弹]")));
    // A press names the bomb's target, even after it left the range.
    room->set_entity_field("side", EF::y, FakeRoom::number(340));
    tick();
    press(QStringLiteral("place_bomb"));
    EXPECT_EQ(room->sent_of_type(QStringLiteral("placeBomb")).last().payload.value("targetId"),
              QStringLiteral("side"));
    EXPECT_EQ(cues(), QStringList{"set-bomb"});
}

// The set-bomb line comes from the refresh's bomb step, after its feed step,
// so it shows from the next refresh on. An update with notifications used to
// get a refresh per notification, which showed the line at that update's end;
// one without any showed it only at the next update. Both ways agree on it.
struct SetBombLineCase {
    const char* name;
    QStringList keys;
    bool shows_at_once;
};

[[maybe_unused]] void PrintTo(const SetBombLineCase& c, std::ostream* os) {
    *os << c.name;
}

class SetBombLineTest : public PlayRefreshTest,
                        public ::testing::WithParamInterface<
                            std::tuple<SetBombLineCase, match::RefreshScheduler::Policy>> {};

TEST_P(SetBombLineTest, ShowsAtTheEndOfTheUpdateItCameWithWhenThatHadNotifications) {
    const auto& [change, policy] = GetParam();
    start_playing();
    controller->set_refresh_policy(policy);
    tick();
    bomb(ME, "side", 97'500);
    room->apply(change.keys);
    EXPECT_EQ(cues(), QStringList{"set-bomb"});
    const QString line = QStringLiteral("[你对#22安置了炸弹]");
    EXPECT_EQ(ui.last_feed_lines().join('\n').contains(line), change.shows_at_once);
    tick();
    EXPECT_TRUE(ui.last_feed_lines().join('\n').contains(line));
    EXPECT_EQ(cues(), QStringList{"set-bomb"});
}

INSTANTIATE_TEST_SUITE_P(
    Updates, SetBombLineTest,
    ::testing::Combine(
        ::testing::Values(SetBombLineCase{"WithItsNotification", {"bombs:add"}, true},
                          SetBombLineCase{
                              "WithTwoNotifications", {"serverTimeMs:replace", "bombs:add"}, true},
                          SetBombLineCase{"WithoutNotifications", {}, false}),
        ::testing::Values(match::RefreshScheduler::Policy::OncePerUpdate,
                          match::RefreshScheduler::Policy::EveryNotification)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == match::RefreshScheduler::Policy::OncePerUpdate
                    ? "_OncePerUpdate"
                    : "_EveryNotification");
    });

TEST_F(PlayRefreshTest, AnExposedBombOnThePlayerShowsThePromptAndOverlayAndDefuseReportsIt) {
    start_playing();
    room::StateRecord& on_me = bomb("near", ME, 94'500);
    tick();
    EXPECT_EQ(ui.last(QStringLiteral("set_defuse_prompt")), QVariantList{false});
    EXPECT_EQ(controller->bomb_status().bombs_on_me_count(), 1);

    on_me.slot(BF::exposed) = FakeRoom::flag(true);
    room->apply({QStringLiteral("bombs:change")});
    EXPECT_EQ(cues(), QStringList{"bomb-found"});
    EXPECT_EQ(ui.last(QStringLiteral("set_defuse_prompt")), QVariantList{true});
    // 7 s bomb placed 5.5 s ago: 1.5 s of the 2 s window left.
    EXPECT_EQ(map.last(QStringLiteral("set_defuse_overlay")), (QVariantList{true, 0.75}));

    frame();
    room->clear_sent();
    press(QStringLiteral("defuse"));
    EXPECT_EQ(sent_types(), QStringList{"defuse"});
    EXPECT_EQ(cues().last(), QStringLiteral("defused"));
    EXPECT_EQ(map.last(QStringLiteral("set_self_foot_note"))[0].toString(),
              QStringLiteral("你尝试拆弹，拆掉了1枚炸弹"));
    tick();
    EXPECT_TRUE(
        ui.last_feed_lines().join('\n').contains(QStringLiteral("[你尝试拆弹，拆掉了1个炸弹]")));
}

// A defuse press while the only bomb on the player is not exposed yet: the
// server refuses it ("defuse_blocked"), so the client claims no defused bomb
// and sounds no success; the server's line is what the player reads.
TEST_F(PlayRefreshTest, DefusePressWithOnlyAnUnexposedBombShowsTheServersRefusalOnly) {
    start_playing();
    bomb("near", ME, 99'000);
    tick();
    frame();
    room->clear_sent();
    played_cues.clear();
    press(QStringLiteral("defuse"));
    EXPECT_EQ(sent_types(), QStringList{"defuse"});
    EXPECT_FALSE(cues().contains(QStringLiteral("defused")));
    EXPECT_EQ(map.count(QStringLiteral("set_self_foot_note")), 0);
    room->deliver(
        QStringLiteral("defuse_blocked"),
        QVariantMap{{QStringLiteral("message"), QStringLiteral("炸弹还没有暴露，不能拆")}});
    tick();
    frame();
    const QString feed = ui.last_feed_lines().join('\n');
    EXPECT_TRUE(feed.contains(QStringLiteral("炸弹还没有暴露，不能拆"))) << feed.toStdString();
    EXPECT_FALSE(feed.contains(QStringLiteral("拆掉了"))) << feed.toStdString();
}

// The player's bomb on #21 is defused; later another player's bomb kills #21.
// That kill is not the player's, so no confirmation shows.
TEST_F(PlayRefreshTest, AKillAfterTheOwnBombWasDefusedIsNotConfirmed) {
    start_playing();
    bomb(ME, "near", 99'000);
    tick();
    room->list_at(GS::bombs).items().clear();
    room->apply({QStringLiteral("bombs:remove")});
    bomb("side", "near", 99'500);
    tick();
    room->list_at(GS::bombs).items().clear();
    room->remove_entity(QStringLiteral("near"));
    room->add_kill_line(QStringLiteral("炸弹爆炸，被炸的#21是人类，出局！"));
    room->apply({QStringLiteral("killFeed:add"), QStringLiteral("entities:remove")});
    EXPECT_EQ(map.count(QStringLiteral("set_self_foot_note")), 0);

    // The player's own bomb that takes its carrier along is confirmed, even
    // when the line comes after the figure has gone.
    bomb(ME, "far", 99'800);
    tick();
    room->list_at(GS::bombs).items().clear();
    room->remove_entity(QStringLiteral("far"));
    room->apply({QStringLiteral("bombs:remove"), QStringLiteral("entities:remove")});
    room->add_kill_line(QStringLiteral("炸弹爆炸，被炸的#23是人类，出局！"));
    room->apply({QStringLiteral("killFeed:add")});
    ASSERT_EQ(map.count(QStringLiteral("set_self_foot_note")), 1);
    EXPECT_EQ(map.last(QStringLiteral("set_self_foot_note"))[0].toString(),
              QStringLiteral("你成功击杀了 #23"));
}

struct FigureCountCase {
    const char* name;
    std::size_t figures;
    bool room_ends;
};

[[maybe_unused]] void PrintTo(const FigureCountCase& c, std::ostream* os) {
    *os << c.name;
}

class FigureCapTest : public PlayRefreshTest,
                      public ::testing::WithParamInterface<FigureCountCase> {};

// Up to MAX_FIGURES figures are shown; a state with more ends the room at
// once, before any of them is built, with the reason for the player.
TEST_P(FigureCapTest, MoreFiguresThanTheScreenTakesEndTheRoomWithAReason) {
    const FigureCountCase& c = GetParam();
    start_playing();
    QStringList reasons;
    QObject::connect(controller.get(), &match::MatchController::membership_lost,
                     [&](const QString& reason) { reasons.append(reason); });
    // The player and three robots are there already.
    for (std::size_t i = 4; i < c.figures; ++i) {
        add_entity(QStringLiteral("robot-%1").arg(i), QString::number(i),
                   static_cast<double>(i % 600), 200);
    }
    room->apply({QStringLiteral("entities:add"), QStringLiteral("serverTimeMs:replace")});
    if (!c.room_ends) {
        EXPECT_EQ(static_cast<std::size_t>(map.last_figures().size()), c.figures);
        EXPECT_EQ(title_requests, 0);
        EXPECT_TRUE(holder.has_room());
        EXPECT_TRUE(reasons.isEmpty());
        return;
    }
    EXPECT_EQ(map.count(QStringLiteral("set_entities")), 0);
    EXPECT_EQ(ui.count(QStringLiteral("set_entity_list")), 0);
    EXPECT_EQ(room->leave_calls(), 1);
    EXPECT_EQ(title_requests, 1);
    EXPECT_FALSE(holder.has_room());
    EXPECT_EQ(holder.client, nullptr);
    EXPECT_EQ(reasons, QStringList{room::player_sentence(
                           room::make_error(room::ErrorCode::TooManyFigures, QString()))});
    EXPECT_EQ(reasons.value(0), QStringLiteral("服务器发来的角色过多，超出了客户端能显示的上限"));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, FigureCapTest,
    ::testing::Values(FigureCountCase{"AtTheLimit", match::MatchController::MAX_FIGURES, false},
                      FigureCountCase{"OneBeyond", match::MatchController::MAX_FIGURES + 1, true},
                      FigureCountCase{"ThreeThousand", 3'000, true}),
    [](const ::testing::TestParamInfo<FigureCountCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PlayRefreshTest, DefuseIsIgnoredForFourSecondsAfterThePunishment) {
    start_playing();
    frame();
    clock.set_ms(50'000);
    room->deliver(QStringLiteral("defuse_punishment"),
                  QVariantMap{{QStringLiteral("message"), QStringLiteral("没有炸弹")}});
    room->clear_sent();
    clock.set_ms(53'999);
    press(QStringLiteral("defuse"));
    EXPECT_TRUE(room->sent().isEmpty());
    EXPECT_FALSE(cues().contains(QStringLiteral("defused")));
    clock.set_ms(54'000);
    press(QStringLiteral("defuse"));
    EXPECT_EQ(sent_types(), QStringList{"defuse"});
}

// A program killed mid-match and started again takes its seat back through
// the rejoin ticket; the server named the figure only to the run that was
// killed, so the figure comes from the ticket, and only from a ticket of this
// same seat.
struct RestartCase {
    const char* name;
    QString ticket_session;
    QString ticket_room;
    bool figure_back;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayAfterRestartTest : public PlayRefreshTest,
                             public testing::WithParamInterface<RestartCase> {
protected:
    // The controller keeps the ticket until its end, so it goes first.
    void TearDown() override { controller.reset(); }

    QTemporaryDir dir;
    const settings::RejoinTicket ticket{dir.path()};
};

TEST_P(PlayAfterRestartTest, TheFigureOfTheTicketIsThePlayersOwnAgain) {
    ASSERT_EQ(
        ticket.keep(GetParam().ticket_room, QStringLiteral("tok1"), GetParam().ticket_session, ME),
        settings::ConfigError::none);
    rejoin_ticket = &ticket;
    room->set_reconnection_token(QStringLiteral("tok2"));
    set_phase(QStringLiteral("playing"));
    room->set_field(GS::countdownRemainingSec, FakeRoom::number(0));
    room->set_field(GS::serverTimeMs, FakeRoom::number(100'000));
    add_entity(ME, "1", 100, 100);
    add_entity("near", "21", 130, 100);
    start();
    tick();
    const bool back = GetParam().figure_back;
    ASSERT_NE(figure(ME), nullptr);
    // The map marks the own figure (its stage light and radius circles).
    EXPECT_EQ(map.last(QStringLiteral("set_entities")).value(1).toString(), back ? ME : QString());
    EXPECT_EQ(list_item(ME).is_me, back);
    EXPECT_EQ(ring("near"), back ? TargetRingKind::Preferred : TargetRingKind::None);

    room->clear_sent();
    actions.action_press(QStringLiteral("move_right"));
    frame();
    actions.action_press(QStringLiteral("oath"));
    frame();
    frame();
    press(QStringLiteral("suspicion"));
    press(QStringLiteral("place_bomb"));
    const QStringList expected_sent =
        back ? QStringList{"move", "oath", "suspicion", "placeBomb"} : QStringList{};
    EXPECT_EQ(sent_types(), expected_sent);
    if (back) {
        EXPECT_EQ(room->sent().last().payload.value(QStringLiteral("targetId")).toString(),
                  QStringLiteral("near"));
    }
    // The figure stays the player's when the ticket is saved again.
    EXPECT_EQ(ticket.load()->entity_id, back ? ME : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Restart, PlayAfterRestartTest,
    testing::Values(
        RestartCase{"same_seat", QStringLiteral("session-me"), QStringLiteral("room-1"), true},
        RestartCase{"another_session", QStringLiteral("session-old"), QStringLiteral("room-1"),
                    false},
        RestartCase{"another_room", QStringLiteral("session-me"), QStringLiteral("room-9"), false}),
    [](const testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

TEST_F(PlayRefreshTest, MovesAndSwearingReachTheRoomOncePerChangeAndPress) {
    start_playing();
    actions.action_press(QStringLiteral("move_right"));
    actions.action_press(QStringLiteral("move_down"));
    frame();
    frame();
    actions.action_press(QStringLiteral("oath"));
    frame();
    frame();
    ASSERT_EQ(sent_types(), (QStringList{"move", "oath"}));
    EXPECT_EQ(room->sent()[0].payload.value("dir").toInt(), 1);
    EXPECT_EQ(log.lines.last(), QStringLiteral("[宣誓] 我宣誓"));
    EXPECT_EQ(cues(), QStringList{"oath"});

    // The player's own oath head text plays no second cue in the refresh.
    room->set_entity_field(ME, EF::headTextKind, FakeRoom::text(QStringLiteral("oath")));
    tick();
    EXPECT_EQ(cues(), QStringList{"oath"});

    // Out of the match, nothing is sent any more.
    room->deliver(QStringLiteral("eliminated"),
                  QVariantMap{{QStringLiteral("message"), QStringLiteral("出局")}});
    room->clear_sent();
    actions.release_all();
    frame();
    actions.action_press(QStringLiteral("suspicion"));
    actions.action_press(QStringLiteral("move_up"));
    frame();
    EXPECT_TRUE(room->sent().isEmpty());
}

TEST_F(PlayRefreshTest, TheOathCallBannerNamesTheKeyUntilThePlayerHasSworn) {
    start_playing();
    room->set_field(GS::oathPhase, FakeRoom::text(QStringLiteral("responding")));
    room->set_field(GS::oathRemainingSec, FakeRoom::number(1.5));
    tick();
    EXPECT_EQ(map.last(QStringLiteral("set_top_banner")),
              (QVariantList{true, QStringLiteral("立即按J键宣誓！"), false,
                            QVariant::fromValue(match::BannerPhase::Warning)}));
    const QVariantList bar = map.last(QStringLiteral("set_banner_cd_bar"));
    EXPECT_EQ(bar[0].toBool(), true);
    EXPECT_DOUBLE_EQ(bar[1].toDouble(), 0.75);

    room->set_entity_field(ME, EF::oathDone, FakeRoom::flag(true));
    tick();
    EXPECT_EQ(map.last(QStringLiteral("set_top_banner"))[1].toString(),
              QStringLiteral("所有机器人宣誓效忠人类！"));
}

TEST_F(PlayRefreshTest, TheCountdownBannerComesBackEveryFrameAfterTheRefreshBanner) {
    set_phase(QStringLiteral("playing"));
    room->set_field(GS::countdownRemainingSec, FakeRoom::number(2.4));
    add_entity(ME, "1", 100, 100);
    start();
    const QString countdown_text = QStringLiteral("游戏即将在 3 秒后开始");
    // The refresh shows the countdown, then replaces it by the phase banner.
    QStringList banners;
    for (const test_support::ViewCall& call : map.calls_of(QStringLiteral("set_top_banner"))) {
        banners.append(call.args[1].toString());
    }
    ASSERT_GE(banners.size(), 2);
    EXPECT_EQ(banners[banners.size() - 2], countdown_text);
    EXPECT_EQ(banners.last(), QString());
    frame();
    EXPECT_EQ(map.last(QStringLiteral("set_top_banner"))[1].toString(), countdown_text);
    const QVariantList bar = map.last(QStringLiteral("set_banner_cd_bar"));
    EXPECT_DOUBLE_EQ(bar[1].toDouble(), 0.8);
}

TEST_F(PlayRefreshTest, AHazardWarningPlaysOnceShowsSheltersAndItsBarCountsDown) {
    start_playing();
    room->set_field(GS::disasterPhase, FakeRoom::text(QStringLiteral("warning")));
    room->set_field(GS::disasterRemainingSec, FakeRoom::number(5.0));
    room->add_shelter(320, 180, 46);
    tick();
    tick();
    EXPECT_EQ(cues(), QStringList{"disaster-warning"});
    EXPECT_EQ(
        map.last(QStringLiteral("set_disaster")),
        (QVariantList{QVariant::fromValue(match::HazardPhase::Warning), 5.0,
                      QVariantList{QVariantMap{{"x", 320.0}, {"y", 180.0}, {"radius", 46.0}}}}));
    EXPECT_EQ(map.last(QStringLiteral("set_top_banner"))[2].toBool(), true);
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    EXPECT_NEAR(map.last(QStringLiteral("set_banner_cd_bar"))[1].toDouble(), 0.8, 1e-9);

    // A finished match forgets the phase: the next match's warning plays again.
    set_phase(QStringLiteral("finished"));
    tick();
    set_phase(QStringLiteral("playing"));
    tick();
    EXPECT_EQ(cues(), (QStringList{"disaster-warning", "disaster-warning"}));
}

TEST_F(PlayRefreshTest, TheLobbyForgetsTheLastBombTargetAndTheExposure) {
    start_playing();
    bomb(ME, "near", 99'000);
    bomb("side", ME, 99'000, true);
    tick();
    EXPECT_TRUE(controller->bomb_status().was_bomb_exposed_on_me());
    EXPECT_EQ(controller->bomb_status().last_my_bomb_target_public_number(), QStringLiteral("21"));
    set_phase(QStringLiteral("lobby"));
    tick();
    EXPECT_FALSE(controller->bomb_status().was_bomb_exposed_on_me());
    EXPECT_TRUE(controller->bomb_status().last_my_bomb_target_public_number().isEmpty());
}

TEST_F(PlayRefreshTest, APlayingRefreshWithoutEntitiesForgetsTheExposure) {
    start_playing();
    bomb("side", ME, 99'000, true);
    tick();
    ASSERT_TRUE(controller->bomb_status().was_bomb_exposed_on_me());
    room->clear_field(GS::entities);
    tick();
    EXPECT_FALSE(controller->bomb_status().was_bomb_exposed_on_me());
    EXPECT_EQ(map.last(QStringLiteral("set_defuse_overlay")), (QVariantList{false, 0.0}));
}

struct ControlsCase {
    const char* name;
    const char* os;
    const char* phase;
    double countdown;
    bool visible;
};

[[maybe_unused]] void PrintTo(const ControlsCase& c, std::ostream* os) {
    *os << c.name;
}

class OnScreenControlsTest : public PlayRefreshTest,
                             public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(OnScreenControlsTest, ShownOnPhonesInPlayAfterTheCountdown) {
    const ControlsCase& c = GetParam();
    os_name = QString::fromLatin1(c.os);
    start();
    // Created in the lobby: hidden.
    EXPECT_FALSE(controls.visible);
    set_phase(QString::fromLatin1(c.phase));
    room->set_field(GS::countdownRemainingSec, FakeRoom::number(c.countdown));
    tick();
    EXPECT_EQ(controls.visible, c.visible);
    // Frames leave the visibility alone.
    const int calls = controls.visibility_calls;
    frame();
    EXPECT_EQ(controls.visibility_calls, calls);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, OnScreenControlsTest,
    ::testing::Values(ControlsCase{"AndroidInPlay", "Android", "playing", 0, true},
                      ControlsCase{"IosInPlay", "iOS", "playing", -1, true},
                      ControlsCase{"AndroidDuringTheCountdown", "Android", "playing", 1, false},
                      ControlsCase{"AndroidInTheLobby", "Android", "lobby", 0, false},
                      ControlsCase{"AndroidAtTheResults", "Android", "finished", 0, false},
                      ControlsCase{"LinuxInPlay", "Linux", "playing", 0, false},
                      ControlsCase{"WindowsInPlay", "Windows", "playing", 0, false},
                      ControlsCase{"LowerCaseAndroid", "android", "playing", 0, false}),
    [](const ::testing::TestParamInfo<ControlsCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PlayRefreshTest, TheJoystickMovesTheFigureOnAnySystem) {
    start_playing();
    controls.joystick = QPointF(-0.8, -0.6);
    frame();
    ASSERT_EQ(sent_types(), QStringList{"move"});
    EXPECT_EQ(room->sent()[0].payload.value("dir").toInt(), 5);
}

} // namespace
