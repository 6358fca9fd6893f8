// The game server spread over two processes that share one Redis, each
// reachable at its own public address, against real room clients over TLS: a
// room that lives on one process is listed through both and joined through
// the other by following the seat reservation; a match plays to its result;
// a lost connection, and a rejoin matched through the other process, land on
// the process that holds the room; with Redis gone the match goes on while
// new matchmaking is refused with a reason, and nothing crashes.
//
// Which process a new room lands on is the room framework's choice (the one
// with the fewest rooms), so each test asks the processes which one holds it
// and matches the second player through the other one.
#include "room/colyseus/colyseus_client.h"
#include "room/colyseus/colyseus_room.h"
#include "room/schemas/game_schemas.h"

#include "dev_server.h"
#include "event_wait.h"
#include "redis_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <memory>

namespace room {
namespace {

using test_support::DevServer;
using test_support::RedisServer;

constexpr int WAIT_MS = 15'000;

bool wait_until(const std::function<bool()>& done, int timeout_ms = WAIT_MS) {
    return test_support::wait_until(done, timeout_ms);
}

std::unique_ptr<PendingResult> completed(std::unique_ptr<PendingResult> result) {
    EXPECT_TRUE(wait_until([&] { return result->is_done(); })) << "the operation did not complete";
    return result;
}

std::shared_ptr<ColyseusClient> make_client(const QString& url) {
    auto made = ColyseusClient::make(url);
    EXPECT_TRUE(made.has_value());
    return made ? *made : nullptr;
}

QString text_field(const Room& room, const char* name) {
    return room.state() == nullptr ? QString() : room.state()->field(name).to_qstring();
}

// One joined player: its room and the figure the server assigned to it.
struct Player {
    std::shared_ptr<ColyseusClient> client;
    std::shared_ptr<ColyseusRoom> room;
    QString entity_id;
    QStringList eliminated;

    void watch() {
        room->on_message(QStringLiteral("assign"), [this](const QVariant& payload) {
            entity_id = payload.toMap().value(QStringLiteral("entityId")).toString();
        });
        room->on_message(QStringLiteral("eliminated"), [this](const QVariant& payload) {
            eliminated.append(payload.toMap().value(QStringLiteral("reason")).toString());
        });
    }
};

class ProcessesE2e : public testing::Test {
protected:
    // One server process on the shared Redis, reachable at 127.0.0.1:<port>,
    // which its seat reservations name.
    struct Process {
        std::unique_ptr<DevServer> server;
        QString process_id;
        QString public_address;
    };

    void SetUp() override {
        const auto started = redis.start();
        ASSERT_TRUE(started.has_value()) << started.error().toStdString();
        for (std::size_t i = 0; i < processes.size(); ++i) {
            start_process(processes[i], static_cast<quint32>(i + 1));
            ASSERT_NE(processes[i].server, nullptr);
        }
        ASSERT_NE(processes[0].process_id, processes[1].process_id);
    }

    void start_process(Process& process, quint32 seed) {
        QString failures;
        // The port must be known before the start (it is part of the public
        // address); one taken in the meantime is given up for another.
        for (int attempt = 0; attempt < 3 && process.server == nullptr; ++attempt) {
            DevServer::Options options;
            options.seed = seed;
            options.port = test_support::free_loopback_port();
            const QString address = QStringLiteral("127.0.0.1:%1").arg(options.port);
            options.extra_arguments = {QStringLiteral("--redis"), redis.url(),
                                       QStringLiteral("--public-address"), address};
            auto server = std::make_unique<DevServer>(options);
            const auto started = server->start();
            if (!started) {
                failures += started.error() + QLatin1Char('\n');
                continue;
            }
            const auto described = server->get_json(QStringLiteral("/__test/process"));
            ASSERT_TRUE(described.has_value()) << described.error().toStdString();
            process.process_id = (*described)[QStringLiteral("processId")].toString();
            process.public_address = (*described)[QStringLiteral("publicAddress")].toString();
            EXPECT_EQ(process.public_address, address);
            process.server = std::move(server);
        }
        ASSERT_NE(process.server, nullptr) << failures.toStdString();
    }

    // The index of the process whose live rooms include the room, or -1.
    int holder_of(const QString& room_id) {
        int holder = -1;
        for (std::size_t i = 0; i < processes.size(); ++i) {
            if (processes[i].server->room_ids().contains(room_id)) {
                EXPECT_EQ(holder, -1) << "the room lives on two processes";
                holder = static_cast<int>(i);
            }
        }
        return holder;
    }

    static QVariantMap create_options() {
        return {{"mode", "custom"},
                {"roomName", "两个进程"},
                {"maxClients", 2},
                {"botCount", 2},
                {"player_id", "0123456789abcdef"}};
    }

    // The first player creates a room through process 0; the second, matched
    // through the process that does not hold the room, lists it and joins it
    // by id. Sets `holder` and `other`.
    void two_players_in_one_room() {
        first.client = make_client(processes[0].server->endpoint_url());
        const auto created = completed(
            first.client->create_room(schemas::game_state_type(), "game", create_options()));
        ASSERT_EQ(created->state(), PendingResult::State::Success)
            << created->error_text().toStdString();
        first.room = std::static_pointer_cast<ColyseusRoom>(created->joined_room());
        first.watch();
        room_id = first.room->room_id();
        holder = holder_of(room_id);
        ASSERT_GE(holder, 0) << "no process holds the room";
        other = 1 - holder;
        room_path = QStringLiteral("/__test/rooms/") + room_id;

        // Every process lists the room with the holder's id and address.
        for (const Process& process : processes) {
            const auto listed = process.server->get_json(QStringLiteral("/matchmake/game"));
            ASSERT_TRUE(listed.has_value()) << listed.error().toStdString();
            ASSERT_EQ(listed->toArray().size(), 1);
            const QJsonObject entry = listed->toArray()[0].toObject();
            EXPECT_EQ(entry[QStringLiteral("roomId")].toString(), room_id);
            EXPECT_EQ(entry[QStringLiteral("processId")].toString(), processes[holder].process_id);
            EXPECT_EQ(entry[QStringLiteral("publicAddress")].toString(),
                      processes[holder].public_address);
        }

        second.client = make_client(processes[other].server->endpoint_url());
        const auto listing = completed(second.client->list_rooms("game"));
        ASSERT_EQ(listing->state(), PendingResult::State::Success)
            << listing->error_text().toStdString();
        ASSERT_EQ(listing->listings().size(), 1);
        EXPECT_EQ(listing->listings()[0].room_id, room_id);
        EXPECT_EQ(listing->listings()[0].client_count, 1);
        const auto joined = completed(second.client->join_by_id(
            schemas::game_state_type(), room_id, {{"player_id", "fedcba9876543210"}}));
        ASSERT_EQ(joined->state(), PendingResult::State::Success)
            << joined->error_text().toStdString() << "\n"
            << processes[holder].server->log().toStdString();
        second.room = std::static_pointer_cast<ColyseusRoom>(joined->joined_room());
        second.watch();

        // The second player's socket went to the holder: the room has both
        // sessions there, and the process it was matched through has none.
        EXPECT_THAT(sessions_on_holder(), testing::UnorderedElementsAre(first.room->session_id(),
                                                                        second.room->session_id()));
        EXPECT_TRUE(processes[other].server->room_ids().isEmpty());
    }

    QStringList sessions_on_holder() {
        QStringList sessions;
        const auto described = processes[holder].server->get_json(room_path + "/state");
        EXPECT_TRUE(described.has_value()) << (described ? "" : described.error().toStdString());
        if (described) {
            for (const QJsonValue& id : (*described)[QStringLiteral("clients")].toArray()) {
                sessions.append(id.toString());
            }
        }
        return sessions;
    }

    void post(const QString& what, const QJsonObject& body) {
        const auto answer = processes[holder].server->post_json(room_path + what, body);
        ASSERT_TRUE(answer.has_value()) << answer.error().toStdString();
    }

    // Starts the match at once, with the oath and the hazard kept away so
    // that only the players decide it.
    void start_match() {
        first.room->send(QStringLiteral("setNickname"), {{"nickname", "甲"}});
        second.room->send(QStringLiteral("setNickname"), {{"nickname", "乙"}});
        second.room->send(QStringLiteral("ready"));
        ASSERT_TRUE(wait_until([&] {
            const StateList* seats =
                first.room->state() ? first.room->state()->field("humanSlotInfos").list() : nullptr;
            for (std::size_t i = 0; seats != nullptr && i < seats->size(); ++i) {
                if (seats->at(i).record()->field("ready").to_bool()) {
                    return true;
                }
            }
            return false;
        })) << "the ready flag matched through the other process did not arrive";
        post(QStringLiteral("/start"), {{"countdownSec", 0}});
        post(QStringLiteral("/oath"), {{"phase", "idle"}, {"remainingSec", 3600}});
        post(QStringLiteral("/hazard"), {{"phase", "calm"}, {"remainingSec", 3600}});
        ASSERT_TRUE(wait_until([&] {
            return text_field(*first.room, "phase") == u"playing" &&
                   text_field(*second.room, "phase") == u"playing" && !first.entity_id.isEmpty() &&
                   !second.entity_id.isEmpty();
        }));
    }

    // The first player bombs the second one's figure (standing next to it)
    // with its own message, the bomb goes off, and both see the result.
    void play_to_the_result() {
        post(QStringLiteral("/pause"), {{"paused", true}});
        post(QStringLiteral("/state"),
             {{"entities", QJsonObject{{first.entity_id, QJsonObject{{"x", 200}, {"y", 180}}},
                                       {second.entity_id, QJsonObject{{"x", 220}, {"y", 180}}}}}});
        first.room->send(QStringLiteral("placeBomb"), {{"targetId", second.entity_id}});
        ASSERT_TRUE(wait_until([&] {
            const StateList* bombs =
                second.room->state() ? second.room->state()->field("bombs").list() : nullptr;
            return bombs != nullptr && bombs->size() == 1;
        })) << "the bomb did not reach the player matched through the other process";
        post(QStringLiteral("/explode"), {{"targetId", second.entity_id}});
        ASSERT_TRUE(wait_until([&] {
            return text_field(*first.room, "phase") == u"finished" &&
                   text_field(*second.room, "phase") == u"finished";
        }));
        for (const Player* player : {&first, &second}) {
            EXPECT_EQ(text_field(*player->room, "winnerEntityId"), first.entity_id);
            EXPECT_EQ(text_field(*player->room, "winnerNickname"), u"甲");
            const StateList* rows = player->room->state()->field("resultRows").list();
            ASSERT_NE(rows, nullptr);
            EXPECT_EQ(rows->size(), 2U);
        }
        EXPECT_THAT(second.eliminated, testing::ElementsAre("bomb"));
    }

    RedisServer redis;
    std::array<Process, 2> processes;
    Player first;
    Player second;
    QString room_id;
    QString room_path;
    int holder = -1;
    int other = -1;
};

TEST_F(ProcessesE2e, ARoomOnOneProcessIsJoinedThroughTheOtherAndPlaysToItsResult) {
    two_players_in_one_room();
    ASSERT_FALSE(HasFatalFailure());
    start_match();
    ASSERT_FALSE(HasFatalFailure());
    play_to_the_result();
}

TEST_F(ProcessesE2e, AReconnectionLandsOnTheProcessThatHoldsTheRoom) {
    two_players_in_one_room();
    ASSERT_FALSE(HasFatalFailure());
    ReconnectPolicy quick;
    quick.first_delay_ms = 50;
    quick.max_delay_ms = 200;
    quick.min_uptime_ms = 0;
    quick.attempt_timeout_ms = 3000;
    second.room->set_reconnect_policy(quick);
    const QString session = second.room->session_id();

    // A lost connection is won back on the holder, in the same seat.
    QSignalSpy back(second.room.get(), &Room::reconnected);
    post(QStringLiteral("/drop"), {{"sessionId", session}});
    ASSERT_TRUE(wait_until([&] { return !back.isEmpty(); }));
    EXPECT_EQ(second.room->session_id(), session);
    EXPECT_TRUE(sessions_on_holder().contains(session));

    // A program that lost its room altogether comes back with its latest
    // token, matched through the process that does not hold the room.
    ReconnectPolicy none = quick;
    none.max_attempts = 0;
    second.room->set_reconnect_policy(none);
    const QString token = second.room->reconnection_token();
    QSignalSpy left(second.room.get(), &Room::left);
    post(QStringLiteral("/drop"), {{"sessionId", session}});
    ASSERT_TRUE(wait_until([&] { return !left.isEmpty(); }));
    second.room.reset();
    const auto restarted = make_client(processes[other].server->endpoint_url());
    const auto rejoined = completed(restarted->rejoin(schemas::game_state_type(), room_id, token));
    ASSERT_EQ(rejoined->state(), PendingResult::State::Success)
        << rejoined->error_text().toStdString();
    const auto room = rejoined->joined_room();
    EXPECT_EQ(room->session_id(), session);
    EXPECT_EQ(text_field(*room, "roomDisplayName"), u"两个进程");
    room->send(QStringLiteral("setNickname"), {{"nickname", "回来了"}});
    ASSERT_TRUE(wait_until([&] {
        const auto seen = processes[holder].server->received(room_path, session, "setNickname");
        return seen && !seen->isEmpty();
    }));
    EXPECT_TRUE(processes[other].server->room_ids().isEmpty());
}

TEST_F(ProcessesE2e, WithRedisGoneTheMatchGoesOnAndNewMatchmakingSaysWhy) {
    two_players_in_one_room();
    ASSERT_FALSE(HasFatalFailure());
    start_match();
    ASSERT_FALSE(HasFatalFailure());

    redis.stop();
    // The match goes on: game time passes on both players' screens.
    const double stopped_at = second.room->state()->field("serverTimeMs").to_number();
    ASSERT_TRUE(wait_until([&] {
        return first.room->state()->field("serverTimeMs").to_number() > stopped_at + 500 &&
               second.room->state()->field("serverTimeMs").to_number() > stopped_at + 500;
    })) << "the match stopped with Redis";

    // New matchmaking through either process is refused, with a reason.
    for (const Process& process : processes) {
        const auto client = make_client(process.server->endpoint_url());
        const auto created =
            completed(client->create_room(schemas::game_state_type(), "game", create_options()));
        ASSERT_EQ(created->state(), PendingResult::State::Failed);
        EXPECT_EQ(created->error().code, ErrorCode::Matchmaking)
            << log_text(created->error()).toStdString();
        EXPECT_EQ(created->error().server_code, 503);
        EXPECT_THAT(created->error_text().toStdString(), testing::HasSubstr("稍后再试"));
        const auto listed = completed(client->list_rooms("game"));
        ASSERT_EQ(listed->state(), PendingResult::State::Failed);
        EXPECT_EQ(listed->error().server_code, 503);
    }

    play_to_the_result();
    ASSERT_FALSE(HasFatalFailure());
    for (const Process& process : processes) {
        EXPECT_TRUE(process.server->is_running()) << process.server->log().toStdString();
        EXPECT_TRUE(process.server->get_json(QStringLiteral("/__test/process")).has_value());
    }
    EXPECT_TRUE(first.room->is_joined());
    EXPECT_TRUE(second.room->is_joined());
}

} // namespace
} // namespace room
