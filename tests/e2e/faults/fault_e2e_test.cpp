// A real client (room service and match controller with recording views)
// against the development server through the fault proxy on 127.0.0.1: the
// server killed, frozen, or stalled on the way; a slow network; a server that
// accepts and never answers. Every case is bounded: waits are on the client's
// own signals with a deadline, and time limits are shortened where the case
// is not about their length. The one real 10 s limit is the frozen server's.
#include "match/match_controller.h"
#include "platform/clock.h"
#include "platform/frame_loop.h"
#include "room/colyseus/colyseus_client.h"
#include "room/colyseus/colyseus_room.h"
#include "room/room_holder.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_schemas.h"
#include "settings/settings_manager.h"

#include "dev_server.h"
#include "event_wait.h"
#include "fault_proxy.h"
#include "recording_views.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/types.h>

namespace {

using test_support::DevServer;
using test_support::FaultProxy;

constexpr int WAIT_MS = 15'000;

bool has_chinese(const QString& text) {
    return text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]")));
}

class FaultE2e : public testing::Test {
protected:
    // Runs the event loop and the frame loop until `done` holds or time is up.
    bool wait_until(const std::function<bool()>& done, int timeout_ms = WAIT_MS) {
        return test_support::wait_until(done, timeout_ms, [this] { loop.advance(1.0 / 60); });
    }

    void start_server(QStringList extra = {}) {
        DevServer::Options options;
        options.extra_arguments = std::move(extra);
        server = std::make_unique<DevServer>(options);
        const auto started = server->start();
        ASSERT_TRUE(started.has_value()) << started.error().toStdString();
        proxy = std::make_unique<FaultProxy>(server->port());
        ASSERT_TRUE(proxy->listen().has_value());
    }

    std::shared_ptr<room::ColyseusClient> client_through_proxy() {
        auto made =
            room::ColyseusClient::make(QStringLiteral("wss://127.0.0.1:%1").arg(proxy->port()));
        EXPECT_TRUE(made.has_value());
        return made ? *made : nullptr;
    }

    // Creates a room through the proxy, binds a match controller to it and
    // starts a paused match (no countdown, no hazard, no oath call).
    void join_match(room::ReconnectPolicy policy, room::LivenessTiming liveness = {}) {
        holder.client = client_through_proxy();
        ASSERT_NE(holder.client, nullptr);
        std::unique_ptr<room::PendingResult> created(
            holder.client->create_room(room::schemas::game_state_type(), QStringLiteral("game"),
                                       {{"mode", "custom"},
                                        {"maxClients", 2},
                                        {"botCount", 3},
                                        {"player_id", settings.get_player_id()}}));
        ASSERT_TRUE(wait_until([&] { return created->is_done(); }));
        ASSERT_EQ(created->state(), room::PendingResult::State::Success)
            << room::log_text(created->error()).toStdString();
        room = std::static_pointer_cast<room::ColyseusRoom>(created->joined_room());
        room->set_reconnect_policy(policy);
        room->set_liveness_timing(liveness);
        holder.room = room;
        session_id = room->session_id();
        room_path = QStringLiteral("/__test/rooms/") + room->room_id();
        controller = std::make_unique<match::MatchController>(holder, &settings, nullptr, loop,
                                                              clock, map, ui);
        QObject::connect(controller.get(), &match::MatchController::membership_lost,
                         [this](const QString& reason) { lost_reasons.append(reason); });
        QObject::connect(controller.get(), &match::MatchController::exit_to_title_requested,
                         [this] { ++title_exits; });
        QObject::connect(controller.get(), &match::MatchController::cue_raised,
                         [this](const QString& cue) { cues.append(cue); });
        controller->start();
        post(QStringLiteral("/pause"), {{"paused", true}});
        post(QStringLiteral("/start"), {{"countdownSec", 0}});
        post(QStringLiteral("/oath"), {{"phase", "idle"}, {"remainingSec", 3600}});
        post(QStringLiteral("/hazard"), {{"phase", "calm"}, {"remainingSec", 3600}});
        ASSERT_TRUE(wait_until([&] {
            return controller->current_phase() == match::RoomPhase::Playing &&
                   !controller->my_entity_id().isEmpty() && map.last_figures().size() == 4;
        }));
    }

    void post(const QString& what, const QJsonObject& body) {
        const auto answer = server->post_json(room_path + what, body);
        ASSERT_TRUE(answer.has_value()) << answer.error().toStdString();
    }

    QString a_robot() const {
        for (const match::FigureEntry& entry : map.last_figures()) {
            if (entry.entity_id != controller->my_entity_id()) {
                return entry.entity_id;
            }
        }
        return {};
    }

    QJsonArray received(const QString& type) {
        return server->received(room_path, session_id, type).value_or(QJsonArray());
    }

    void stall_keeps_the_seat_and_every_cue_once(bool forced_reconnect);

    // Quick attempts, and no minimum time in the room: the cases are about
    // what happens after a loss, not about how long a room must last first.
    static room::ReconnectPolicy quick_policy(int attempts) {
        room::ReconnectPolicy policy;
        policy.max_attempts = attempts;
        policy.first_delay_ms = 50;
        policy.max_delay_ms = 200;
        policy.min_uptime_ms = 0;
        policy.attempt_timeout_ms = 1500;
        return policy;
    }

    QTemporaryDir data_dir;
    settings::SettingsManager settings{data_dir.path()};
    std::unique_ptr<DevServer> server;
    std::unique_ptr<FaultProxy> proxy;
    room::RoomHolder holder;
    std::shared_ptr<room::ColyseusRoom> room;
    platform::FrameLoop loop;
    platform::SystemClock clock;
    test_support::RecordingGameMap map;
    test_support::RecordingGameUi ui;
    std::unique_ptr<match::MatchController> controller;
    QString session_id;
    QString room_path;
    QStringList lost_reasons;
    QStringList cues;
    int title_exits = 0;
};

TEST_F(FaultE2e, AServerKilledMidMatchEndsInTheTitleWithAChineseReason) {
    start_server();
    join_match(quick_policy(3));
    QSignalSpy attempts(room.get(), &room::Room::reconnecting);
    server->kill_now();
    ASSERT_TRUE(wait_until([&] { return title_exits == 1; }));
    EXPECT_GE(attempts.count(), 1) << "a lost connection is tried again before giving up";
    ASSERT_EQ(lost_reasons.size(), 1);
    EXPECT_TRUE(has_chinese(lost_reasons[0])) << lost_reasons[0].toStdString();
    EXPECT_FALSE(holder.has_room());
    EXPECT_EQ(holder.client, nullptr);
    EXPECT_FALSE(ui.last(QStringLiteral("set_reconnecting")).value(0).isValid());
}

TEST_F(FaultE2e, AFrozenServerIsFoundWithinTenSecondsThenTriedThenLeft) {
    start_server();
    // The real liveness limit; only the attempts afterwards are shortened.
    join_match(quick_policy(3));
    QSignalSpy attempts(room.get(), &room::Room::reconnecting);
    const auto pid = static_cast<pid_t>(server->pid());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    QElapsedTimer frozen;
    frozen.start();
    // Found dead within the limit (a little slack for a busy machine).
    const bool found = wait_until([&] { return !attempts.isEmpty(); },
                                  room::LivenessTiming::SILENCE_LIMIT_MS + 2000);
    const qint64 found_after_ms = frozen.elapsed();
    const bool left = found && wait_until([&] { return title_exits == 1; });
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(found) << "no drop after " << found_after_ms << " ms";
    EXPECT_GE(found_after_ms, room::LivenessTiming::SILENCE_LIMIT_MS - 3500)
        << "a PING every few seconds is no reason to call it dead earlier";
    ASSERT_TRUE(left);
    EXPECT_EQ(attempts.count(), 3);
    EXPECT_EQ(ui.calls_of(QStringLiteral("set_reconnecting")).first().args.value(0).toInt(), 1);
    ASSERT_EQ(lost_reasons.size(), 1);
    EXPECT_TRUE(has_chinese(lost_reasons[0]));
    std::printf("[Fault] frozen server found dead after %lld ms\n",
                static_cast<long long>(found_after_ms));
}

// The cue for a robot's oath head text that appears while the network is
// stalled for 3 s: it plays once after the stall, neither lost nor twice, and
// the player keeps the seat. Once with the connection outlasting the stall,
// once with a liveness limit short enough that the stall forces a
// reconnection.
void FaultE2e::stall_keeps_the_seat_and_every_cue_once(bool forced_reconnect) {
    start_server();
    join_match(quick_policy(15), forced_reconnect ? room::LivenessTiming{.ping_period_ms = 300,
                                                                         .silence_limit_ms = 1000}
                                                  : room::LivenessTiming{});
    QSignalSpy attempts(room.get(), &room::Room::reconnecting);
    QSignalSpy back(room.get(), &room::Room::reconnected);
    const QString robot = a_robot();
    ASSERT_FALSE(robot.isEmpty());
    const QString me = controller->my_entity_id();
    cues.clear();

    proxy->set_stalled(true);
    post(QStringLiteral("/state"),
         {{"entities", QJsonObject{{robot, QJsonObject{{"headText", "我宣誓效忠人类！"},
                                                       {"headTextKind", "oath"},
                                                       {"headTextRemainingSec", 60}}}}}});
    bool stall_over = false;
    QTimer::singleShot(3000, [&] {
        proxy->set_stalled(false);
        stall_over = true;
    });
    ASSERT_TRUE(wait_until([&] { return stall_over && cues.contains(QStringLiteral("oath")); }));
    if (forced_reconnect) {
        ASSERT_TRUE(wait_until([&] { return !back.isEmpty(); }));
        EXPECT_GE(attempts.count(), 1);
    } else {
        EXPECT_TRUE(attempts.isEmpty()) << "3 s of silence is no lost connection";
    }
    // More patches, refreshes and pings afterwards: still one cue.
    post(QStringLiteral("/advance"), {{"sec", 0.5}});
    const qint64 measured_before = ui.count(QStringLiteral("set_latency_ms"));
    ASSERT_TRUE(
        wait_until([&] { return ui.count(QStringLiteral("set_latency_ms")) > measured_before; }));
    EXPECT_EQ(cues.count(QStringLiteral("oath")), 1) << cues.join(',').toStdString();
    EXPECT_EQ(room->session_id(), session_id);
    EXPECT_EQ(controller->my_entity_id(), me);
    EXPECT_TRUE(lost_reasons.isEmpty());
    EXPECT_EQ(title_exits, 0);
    const auto described = server->get_json(room_path + QStringLiteral("/state"));
    ASSERT_TRUE(described.has_value());
    EXPECT_TRUE(described->toObject()[QStringLiteral("clients")].toArray().contains(session_id));
}

TEST_F(FaultE2e, AStallTheConnectionOutlastsKeepsTheSeatAndEveryCueOnce) {
    stall_keeps_the_seat_and_every_cue_once(false);
}

TEST_F(FaultE2e, AStallThatForcesAReconnectionKeepsTheSeatAndEveryCueOnce) {
    stall_keeps_the_seat_and_every_cue_once(true);
}

// The main thread held up three times the silence limit, as a refresh of a
// huge state did under the sanitizers: nothing is read meanwhile, so the
// overdue liveness check must not take the quiet for a dead server. Once the
// thread resumes, the server answers and the seat stays, without a
// reconnection; a server that freezes afterwards is still found in time.
TEST_F(FaultE2e, AHeldUpMainThreadIsNoDeadServer) {
    start_server();
    const room::LivenessTiming liveness{.ping_period_ms = 300, .silence_limit_ms = 1000};
    join_match(quick_policy(3), liveness);
    QSignalSpy attempts(room.get(), &room::Room::reconnecting);
    const qint64 latencies_before = ui.count(QStringLiteral("set_latency_ms"));

    // The hold-up itself: the main thread does nothing else meanwhile.
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 3 * liveness.silence_limit_ms) {
    }
    QElapsedTimer after;
    after.start();
    ASSERT_FALSE(wait_until([&] { return !attempts.isEmpty(); }, 2 * liveness.silence_limit_ms));
    EXPECT_TRUE(room->is_joined());
    EXPECT_GT(ui.count(QStringLiteral("set_latency_ms")), latencies_before)
        << "the server answered the pings after the hold-up";

    const auto pid = static_cast<pid_t>(server->pid());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    after.restart();
    const bool found =
        wait_until([&] { return !attempts.isEmpty(); }, 4 * liveness.silence_limit_ms);
    const qint64 found_after_ms = after.elapsed();
    ::kill(pid, SIGCONT);
    EXPECT_TRUE(found) << "a frozen server is still found after a hold-up";
    EXPECT_GE(found_after_ms, liveness.silence_limit_ms - 2 * liveness.ping_period_ms);
}

TEST_F(FaultE2e, WithTwoHundredMillisecondsEachWayEachMoveArrivesOnceInOrder) {
    start_server();
    join_match(quick_policy(3));
    proxy->set_delay(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
    QSignalSpy latencies(room.get(), &room::Room::latency_changed);
    // As the controller sends them: one move per change of direction. The
    // room adds nothing of its own on a slow line, and loses nothing.
    room->send(QStringLiteral("move"), {{QStringLiteral("dir"), 2}});
    room->send(QStringLiteral("move"), {{QStringLiteral("dir"), 6}});
    ASSERT_TRUE(
        wait_until([&] { return !latencies.isEmpty() && latencies.last().at(0).toInt() >= 400; }));
    // The directions sent here, leaving out the controller's own standing
    // move at the start of play.
    const auto sent_dirs = [&] {
        QList<int> dirs;
        for (const QJsonValue& move : received(QStringLiteral("move"))) {
            const int dir = move[QStringLiteral("payload")][QStringLiteral("dir")].toInt();
            if (dir == 2 || dir == 6) {
                dirs.append(dir);
            }
        }
        return dirs;
    };
    ASSERT_TRUE(wait_until([&] { return sent_dirs().size() >= 2; }));
    EXPECT_EQ(sent_dirs(), (QList<int>{2, 6}));
    EXPECT_EQ(ui.last(QStringLiteral("set_latency_ms")).value(0).toInt(),
              latencies.last().at(0).toInt());
    EXPECT_TRUE(lost_reasons.isEmpty());
    EXPECT_TRUE(room->is_joined());
    std::printf("[Fault] round trip with 200 ms each way: %d ms\n", latencies.last().at(0).toInt());
}

TEST_F(FaultE2e, AServerThatAcceptsAndNeverAnswersFailsWithAReasonInTime) {
    start_server();
    proxy->set_new_connections(FaultProxy::NewConnections::BlackHole);
    const auto client = client_through_proxy();
    ASSERT_NE(client, nullptr);
    client->set_request_timeout_ms(1500);
    std::unique_ptr<room::PendingResult> listing(client->list_rooms(QStringLiteral("game")));
    // The connection screen waits as long as the room service takes; the
    // room service's own limit ends it.
    ASSERT_TRUE(wait_until([&] { return listing->is_done(); }, 10'000));
    EXPECT_EQ(listing->state(), room::PendingResult::State::Failed);
    EXPECT_EQ(listing->error().code, room::ErrorCode::ServerTimeout)
        << room::log_text(listing->error()).toStdString();
    EXPECT_TRUE(has_chinese(room::player_sentence(listing->error())));
    EXPECT_GE(proxy->accepted_count(), 1);
}

TEST_F(FaultE2e, AConnectionClosedWithoutAFrameIsWonBackAsALoss) {
    start_server();
    join_match(quick_policy(5));
    QSignalSpy back(room.get(), &room::Room::reconnected);
    // The server's side ends in order at the TCP level, with no close frame:
    // Qt says 1000, which must count as a loss (1006), not as an end.
    proxy->close_without_frame();
    ASSERT_TRUE(wait_until([&] { return !back.isEmpty(); }));
    EXPECT_EQ(room->session_id(), session_id);
    EXPECT_EQ(title_exits, 0);
}

} // namespace
