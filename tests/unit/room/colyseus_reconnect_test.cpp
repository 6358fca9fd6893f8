// A joined room that loses its connection: which losses are won back, how
// the attempts go, what waits meanwhile, what the rebuilt state tells, and
// that every path ends reconnected or in the leave event. The scripted server
// on 127.0.0.1 plays the real one's join and reconnection frames; timings are
// shortened so that bounded waits on the room's signals stay quick.
#include "room/colyseus/colyseus_room.h"
#include "room/colyseus/tls_configuration.h"
#include "room/schemas/game_schemas.h"

#include "capture_frames.h"
#include "event_wait.h"
#include "scripted_room_server.h"
#include "transport_test_bytes.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QWebSocket>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace room {
namespace {

using test::hex;
using test::hex_then;
using test::ScriptedRoomServer;
using testing::ElementsAre;

using test::captured;
using test::WAIT_MS;

const QByteArray GAME_HANDSHAKE = captured(test::GAME_FRAMES[0].hex);
const QByteArray LOBBY_FULL_STATE = hex("0e") + captured(test::GAME_FRAMES[1].hex);
const QByteArray TO_PLAYING_PATCH = hex("0f") + captured(test::GAME_FRAMES[4].hex);

QByteArray join_room(const QByteArray& token, const QByteArray& handshake) {
    return hex("0a") + QByteArray(1, static_cast<char>(token.size())) + token + hex("06") +
           QByteArray("schema") + handshake;
}

bool wait_until(const std::function<bool()>& done, int timeout_ms = WAIT_MS) {
    return test_support::wait_until(done, timeout_ms);
}

// The server side: the first connection joins with the type handshake, a
// connection that carries a reconnection token rejoins without it (as the
// real server does for skipHandshake=1) with a new token each time, and the
// acknowledgement is answered with the full state of the moment.
class GameServerScript {
public:
    enum class Rejoins { Serve, Drop, Refuse };

    explicit GameServerScript(QWebSocketServer::SslMode mode = QWebSocketServer::NonSecureMode)
        : server(mode) {
        server.on_connect = [this](QWebSocket& socket) {
            current = &socket;
            const QUrlQuery query(socket.requestUrl());
            const bool rejoin = query.hasQueryItem(QStringLiteral("reconnectionToken"));
            if (rejoin) {
                rejoin_tokens.append(query.queryItemValue(QStringLiteral("reconnectionToken")));
                if (rejoins == Rejoins::Drop) {
                    socket.abort();
                    return;
                }
                if (rejoins == Rejoins::Refuse) {
                    // As the real server refuses an expired seat: an ERROR
                    // (524) and the close for a failed reconnection (4003).
                    socket.sendBinaryMessage(hex("0b cd 0c 02") + hex_then("a7", "expired"));
                    socket.close(static_cast<QWebSocketProtocol::CloseCode>(4003));
                    return;
                }
            }
            ++tokens_issued;
            socket.sendBinaryMessage(join_room("tok" + QByteArray::number(tokens_issued),
                                               rejoin ? QByteArray() : GAME_HANDSHAKE));
        };
        server.on_message = [this](QWebSocket& socket, const QByteArray& frame) {
            if (frame == hex("0a")) {
                socket.sendBinaryMessage(full_state);
            } else if (frame == hex("12") && answer_pings) {
                socket.sendBinaryMessage(hex("12"));
            }
        };
    }

    // The frames the client sent after its latest join acknowledgement.
    [[nodiscard]] QList<QByteArray> sent_since_last_ack() const {
        const qsizetype last = server.received.lastIndexOf(hex("0a"));
        return last < 0 ? QList<QByteArray>{} : server.received.mid(last + 1);
    }

    ScriptedRoomServer server;
    QWebSocket* current = nullptr;
    Rejoins rejoins = Rejoins::Serve;
    QByteArray full_state = LOBBY_FULL_STATE;
    bool answer_pings = true;
    int tokens_issued = 0;
    QStringList rejoin_tokens;
};

// Short waits between attempts and no minimum time in the room, so a test
// reaches the interesting part at once.
ReconnectPolicy quick_policy() {
    ReconnectPolicy policy;
    policy.first_delay_ms = 10;
    policy.max_delay_ms = 40;
    policy.min_uptime_ms = 0;
    policy.attempt_timeout_ms = 2000;
    return policy;
}

class ColyseusReconnect : public testing::Test {
protected:
    void SetUp() override {
        room = Room::make<ColyseusRoom>(schemas::game_state_type(),
                                        SeatReservation{"game", "room1", "sess1", "proc", {}});
        room->set_reconnect_policy(quick_policy());
        room->set_liveness_timing(LivenessTiming{.ping_period_ms = 1000, .silence_limit_ms = 8000});
    }

    void join() {
        QSignalSpy joined(room.get(), &ColyseusRoom::join_finished);
        room->open(script.server.url());
        ASSERT_TRUE(joined.wait(WAIT_MS));
        ASSERT_TRUE(joined.at(0).at(0).toBool());
        ASSERT_NE(script.current, nullptr);
    }

    GameServerScript script;
    std::shared_ptr<ColyseusRoom> room;
};

TEST_F(ColyseusReconnect, ALostConnectionIsWonBackInTheSameSeatWithTheLatestToken) {
    join();
    QSignalSpy attempts(room.get(), &Room::reconnecting);
    QSignalSpy back(room.get(), &Room::reconnected);
    QSignalSpy left(room.get(), &Room::left);
    QSignalSpy token_changes(room.get(), &Room::reconnection_token_changed);
    // The server's side vanishes without a close frame.
    script.current->abort();
    ASSERT_TRUE(back.wait(WAIT_MS));
    EXPECT_EQ(attempts.count(), 1);
    EXPECT_EQ(attempts.at(0).at(0).toInt(), 1);
    EXPECT_THAT(script.rejoin_tokens, ElementsAre("tok1"));
    const QUrlQuery query(script.server.request_urls.last());
    EXPECT_EQ(query.queryItemValue("sessionId"), "sess1");
    EXPECT_EQ(query.queryItemValue("skipHandshake"), "1");
    EXPECT_EQ(room->reconnection_token(), "tok2");
    EXPECT_GE(token_changes.count(), 1);
    EXPECT_TRUE(room->is_joined());
    EXPECT_FALSE(room->is_reconnecting());
    EXPECT_TRUE(left.isEmpty());
}

TEST_F(ColyseusReconnect, OnlyClosesThatAreNoEndAreWonBack) {
    const struct {
        int code;
        bool reconnects;
    } cases[] = {{4000, false}, {4001, false}, {4002, false}, {4003, false},
                 {4321, false}, {1000, false}, {1002, false}, {1001, true},
                 {4010, true},  {1012, true},  {1013, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        GameServerScript server;
        auto kicked = Room::make<ColyseusRoom>(
            schemas::game_state_type(), SeatReservation{"game", "room1", "sess1", "proc", {}});
        kicked->set_reconnect_policy(quick_policy());
        QSignalSpy joined(kicked.get(), &ColyseusRoom::join_finished);
        kicked->open(server.server.url());
        ASSERT_TRUE(joined.wait(WAIT_MS));
        QSignalSpy attempts(kicked.get(), &Room::reconnecting);
        QSignalSpy back(kicked.get(), &Room::reconnected);
        QSignalSpy left(kicked.get(), &Room::left);
        server.current->close(static_cast<QWebSocketProtocol::CloseCode>(c.code));
        ASSERT_TRUE(wait_until([&] { return !back.isEmpty() || !left.isEmpty(); }));
        EXPECT_EQ(!attempts.isEmpty(), c.reconnects);
        EXPECT_EQ(back.count(), c.reconnects ? 1 : 0);
        EXPECT_EQ(left.count(), c.reconnects ? 0 : 1);
    }
}

TEST_F(ColyseusReconnect, AMembershipTooYoungIsNotWonBack) {
    ReconnectPolicy policy = quick_policy();
    policy.min_uptime_ms = 60'000;
    room->set_reconnect_policy(policy);
    join();
    QSignalSpy attempts(room.get(), &Room::reconnecting);
    QSignalSpy left(room.get(), &Room::left);
    script.current->abort();
    ASSERT_TRUE(left.wait(WAIT_MS));
    EXPECT_TRUE(attempts.isEmpty());
    EXPECT_TRUE(script.rejoin_tokens.isEmpty());
}

TEST_F(ColyseusReconnect, GivesUpAfterTheLastAttemptAndLeaves) {
    ReconnectPolicy policy = quick_policy();
    policy.max_attempts = 3;
    room->set_reconnect_policy(policy);
    join();
    script.rejoins = GameServerScript::Rejoins::Drop;
    QSignalSpy attempts(room.get(), &Room::reconnecting);
    QSignalSpy left(room.get(), &Room::left);
    script.current->abort();
    ASSERT_TRUE(left.wait(WAIT_MS));
    ASSERT_EQ(attempts.count(), 3);
    EXPECT_EQ(attempts.at(2).at(0).toInt(), 3);
    EXPECT_EQ(script.rejoin_tokens.size(), 3);
    EXPECT_FALSE(room->is_joined());
    EXPECT_FALSE(room->is_reconnecting());
}

TEST_F(ColyseusReconnect, ASeatTheServerNoLongerKeepsEndsAtOnce) {
    join();
    script.rejoins = GameServerScript::Rejoins::Refuse;
    QSignalSpy attempts(room.get(), &Room::reconnecting);
    QSignalSpy left(room.get(), &Room::left);
    script.current->abort();
    ASSERT_TRUE(left.wait(WAIT_MS));
    EXPECT_EQ(attempts.count(), 1);
    EXPECT_EQ(script.rejoin_tokens.size(), 1);
}

TEST_F(ColyseusReconnect, MessagesSentWhileAwayGoOutInOrderAfterwardsTheLatestTen) {
    join();
    QSignalSpy back(room.get(), &Room::reconnected);
    QObject::connect(room.get(), &Room::reconnecting, room.get(), [this](int attempt) {
        if (attempt == 1) {
            for (int i = 0; i < 12; ++i) {
                room->send(QStringLiteral("m%1").arg(i), {});
            }
        }
    });
    script.current->abort();
    ASSERT_TRUE(back.wait(WAIT_MS));
    ASSERT_TRUE(wait_until([&] { return script.sent_since_last_ack().size() >= 10; }));
    QStringList types;
    for (const QByteArray& frame : script.sent_since_last_ack()) {
        if (frame.startsWith(hex("0d"))) {
            // 0d, a fixstr prefix, the type, then the msgpack payload.
            types.append(
                QString::fromLatin1(frame.mid(2, static_cast<unsigned char>(frame[1]) - 0xa0)));
        }
    }
    EXPECT_THAT(types, ElementsAre("m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11"));
    EXPECT_EQ(room->queued_message_count(), 0);
}

TEST_F(ColyseusReconnect, TheRebuiltStateNotifiesOnlyWhatReallyChanged) {
    join();
    int phase_changes = 0;
    int phase_changes_in_an_update = 0;
    int seat_changes = 0;
    room->on_field("phase:replace", [&](const FieldChange&) {
        ++phase_changes;
        phase_changes_in_an_update += room->is_delivering_update() ? 1 : 0;
    });
    room->on_field("humanSlotInfos:change", [&](const FieldChange&) { ++seat_changes; });
    QSignalSpy states(room.get(), &Room::state_changed);
    QSignalSpy back(room.get(), &Room::reconnected);

    // The same state after the reconnection: nothing to tell but the state event.
    script.current->abort();
    ASSERT_TRUE(back.wait(WAIT_MS));
    ASSERT_TRUE(wait_until([&] { return !states.isEmpty(); }));
    EXPECT_EQ(phase_changes, 0);
    EXPECT_EQ(seat_changes, 0);
    EXPECT_EQ(states.count(), 1);

    // The match began while away: the phase is told once, and the handlers
    // registered before the loss still hear the patches afterwards.
    script.current->sendBinaryMessage(TO_PLAYING_PATCH);
    ASSERT_TRUE(wait_until([&] { return phase_changes == 1; }));
    script.full_state = LOBBY_FULL_STATE;
    states.clear();
    script.current->abort();
    ASSERT_TRUE(back.wait(WAIT_MS));
    ASSERT_TRUE(wait_until([&] { return !states.isEmpty(); }));
    EXPECT_EQ(phase_changes, 2);
    // Like a patch's, the rebuilt state's differences come as one update.
    EXPECT_EQ(phase_changes_in_an_update, 2);
    EXPECT_EQ(room->state()->field("phase").to_qstring(), QStringLiteral("lobby"));
}

TEST_F(ColyseusReconnect, ASilentConnectionIsFoundDeadAndWonBack) {
    room->set_liveness_timing(LivenessTiming{.ping_period_ms = 50, .silence_limit_ms = 300});
    join();
    script.answer_pings = false;
    QSignalSpy attempts(room.get(), &Room::reconnecting);
    QSignalSpy back(room.get(), &Room::reconnected);
    ASSERT_TRUE(attempts.wait(WAIT_MS));
    // The silent time went by with pings asked and none answered.
    EXPECT_GE(script.server.received.count(hex("12")), 2);
    script.answer_pings = true;
    ASSERT_TRUE(back.wait(WAIT_MS));
    EXPECT_TRUE(room->is_joined());
}

TEST_F(ColyseusReconnect, MeasuresTheRoundTripOfItsPing) {
    join();
    QSignalSpy latencies(room.get(), &Room::latency_changed);
    ASSERT_TRUE(latencies.wait(WAIT_MS));
    EXPECT_GE(latencies.at(0).at(0).toInt(), 0);
    EXPECT_EQ(room->latency_ms(), latencies.at(0).at(0).toInt());
}

TEST_F(ColyseusReconnect, LeavingWhileAwayStopsTryingAndEndsTheMembership) {
    join();
    script.rejoins = GameServerScript::Rejoins::Drop;
    QSignalSpy left(room.get(), &Room::left);
    QObject::connect(room.get(), &Room::reconnecting, room.get(), [this](int) { room->leave(); });
    script.current->abort();
    ASSERT_TRUE(left.wait(WAIT_MS));
    const int tries = static_cast<int>(script.rejoin_tokens.size());
    EXPECT_LE(tries, 1);
    EXPECT_FALSE(room->is_reconnecting());
    // Nothing more: no attempt follows the leave.
    EXPECT_FALSE(wait_until([&] { return script.rejoin_tokens.size() > tries; }, 200));
    EXPECT_EQ(left.count(), 1);
}

TEST_F(ColyseusReconnect, MayBeDroppedFromInsideItsReconnectionEvents) {
    join();
    bool destroyed = false;
    QObject::connect(room.get(), &QObject::destroyed, [&] { destroyed = true; });
    QObject::connect(room.get(), &Room::reconnected, [this] { room.reset(); });
    script.current->abort();
    ASSERT_TRUE(wait_until([&] { return destroyed; }));
}

// Every attempt is a new TLS connection, and each must name the host as the
// first one did: a server that comes back with a certificate for another name
// (one that names only localhost, while the room lives at 127.0.0.1) is
// refused before the upgrade request leaves, and the membership ends there
// instead of being won back by whoever now answers at that address.
TEST(ColyseusReconnectOverTls, EveryAttemptChecksTheHostNameAgain) {
    if (!has_extra_trusted_ca()) {
        GTEST_SKIP() << "built without EXTRA_TRUSTED_CA_FILE";
    }
    GameServerScript script(QWebSocketServer::SecureMode);
    script.server.use_certificate(QStringLiteral("server.pem"), QStringLiteral("server.key"));
    auto room = Room::make<ColyseusRoom>(schemas::game_state_type(),
                                         SeatReservation{"game", "room1", "sess1", "proc", {}});
    room->set_reconnect_policy(quick_policy());
    QSignalSpy joined(room.get(), &ColyseusRoom::join_finished);
    room->open(script.server.url());
    ASSERT_TRUE(joined.wait(WAIT_MS));
    ASSERT_TRUE(joined.at(0).at(0).toBool());
    ASSERT_EQ(script.server.request_urls.size(), 1);

    script.server.use_certificate(QStringLiteral("dns-only.pem"), QStringLiteral("dns-only.key"));
    QSignalSpy attempts(room.get(), &Room::reconnecting);
    QSignalSpy back(room.get(), &Room::reconnected);
    QSignalSpy left(room.get(), &Room::left);
    script.current->abort();
    ASSERT_TRUE(wait_until([&] { return !left.isEmpty() || !back.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(back.isEmpty()) << "won back through a certificate that does not name the host";
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(attempts.count(), 1) << "a refused certificate is not tried again";
    EXPECT_EQ(script.server.request_urls.size(), 1) << "an upgrade request reached the server";
    EXPECT_TRUE(script.rejoin_tokens.isEmpty());
}

} // namespace
} // namespace room
