/*
 * Drives a room against a scripted local server to check how a join succeeds or fails, how frames
 * turn into events once joined, and what happens when the owner drops the room. The failure tests
 * install the server's callbacks first, then call join(), which opens the room, blocks until
 * join_finished and returns the outcome whose error code is compared. Tests that need a joined
 * room script the server with serve_game_join(), which also hands out the server's end of the
 * socket so that later frames and closes can be injected. Progress depends on a running event
 * loop, so a test waits on a spy or pumps events after a trigger.
 */
#include "room/colyseus/colyseus_room.h"
#include "room/schemas/game_schemas.h"

#include "capture_frames.h"
#include "scripted_room_server.h"
#include "transport_test_bytes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QWebSocket>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace room {
namespace {

using test::hex;
using test::hex_then;
using test::ScriptedRoomServer;
using testing::HasSubstr;

using test::captured;
using test::WAIT_MS;

// Builds a JOIN_ROOM frame: the opcode, the token and the serializer name, each text behind a
// one-byte length, then the handshake as the unprefixed rest. With "schema" the name goes out as
// 06 and six letters. The 05 belongs to the five letters of "tok01", so a token of another length
// needs another prefix.
QByteArray join_room_frame(const char* serializer, const QByteArray& handshake) {
    const QByteArray name(serializer);
    return hex_then("0a 05", "tok01") + QByteArray(1, static_cast<char>(name.size())) + name +
           handshake;
}

// The type reflection of a server whose root record has a single string
// field "title": far from what a game room must have.
QByteArray foreign_reflection() {
    // The prefixes a5 and a6 carry the lengths of "title" and "string" (0xa0 plus 5 and 6), so
    // renaming either means changing its prefix too.
    return hex("80 01 ff 01 80 00 02 ff 02 80 00 82 03 ff 03 80 00 04 ff 04") +
           hex_then("80 a5", "title") + hex_then("81 a6", "string");
}

// The default value reads as a failed join with a default error, which is also what join() returns
// when no result arrives.
struct JoinOutcome {
    bool joined = false;
    RoomError error;
};

JoinOutcome join(ColyseusRoom& room, const QUrl& url) {
    // The spy must exist before open(), or a result reported early would be missed.
    QSignalSpy spy(&room, &ColyseusRoom::join_finished);
    room.open(url);
    if (!spy.wait(WAIT_MS)) {
        // ADD_FAILURE is used because the fatal ASSERT macros need a function returning void. The
        // caller therefore runs on with a default outcome after the failure is recorded.
        ADD_FAILURE() << "the join did not finish";
        return {};
    }
    // The signal carries the success flag first and the error second.
    return {spy.at(0).at(0).toBool(), spy.at(0).at(1).value<RoomError>()};
}

SeatReservation seat() {
    return SeatReservation{"game", "room1", "sess1", "proc", {}};
}

// The handshake is empty here too, yet the expected error names the serializer, so the name has to
// be judged before the type reflection is missed.
TEST(ColyseusRoom, FailsTheJoinForAnUnknownSerializer) {
    ScriptedRoomServer server;
    server.on_connect = [](QWebSocket& socket) {
        socket.sendBinaryMessage(join_room_frame("fancy", {}));
    };
    ColyseusRoom room(schemas::game_state_type(), seat());
    const JoinOutcome outcome = join(room, server.url());
    EXPECT_FALSE(outcome.joined);
    EXPECT_EQ(outcome.error.code, ErrorCode::UnknownSerializer);
}

// The serializer is a known one, which leaves the empty handshake as the only reason to fail.
// Reconnections do come without a handshake, but a first join has no earlier types to fall back
// on.
TEST(ColyseusRoom, FailsTheJoinWithoutTypeReflection) {
    ScriptedRoomServer server;
    server.on_connect = [](QWebSocket& socket) {
        socket.sendBinaryMessage(join_room_frame("schema", {}));
    };
    ColyseusRoom room(schemas::game_state_type(), seat());
    const JoinOutcome outcome = join(room, server.url());
    EXPECT_FALSE(outcome.joined);
    EXPECT_EQ(outcome.error.code, ErrorCode::NoTypeDescription);
    // The join was not acknowledged.
    EXPECT_TRUE(server.received.isEmpty());
}

// The reflection is present and names a serializer the room knows, so the join gets as far as
// comparing the server's types with game_state_type().
TEST(ColyseusRoom, FailsTheJoinWhenTheServersStateIsAnotherType) {
    ScriptedRoomServer server;
    server.on_connect = [](QWebSocket& socket) {
        socket.sendBinaryMessage(join_room_frame("schema", foreign_reflection()));
    };
    ColyseusRoom room(schemas::game_state_type(), seat());
    const JoinOutcome outcome = join(room, server.url());
    EXPECT_FALSE(outcome.joined);
    EXPECT_EQ(outcome.error.code, ErrorCode::StateTypesMismatch);
}

TEST(ColyseusRoom, AnExpiredSeatFailsWithTheServersError) {
    ScriptedRoomServer server;
    server.on_connect = [](QWebSocket& socket) {
        // The code follows cd with its low byte first: 0c 02 is 0x0c + 2 * 256 = 524. The prefix
        // b9 is 0xa0 + 25, the length of the text behind it.
        socket.sendBinaryMessage(hex_then("0b cd 0c 02 b9", "seat reservation expired."));
        socket.close(static_cast<QWebSocketProtocol::CloseCode>(4002));
    };
    ColyseusRoom room(schemas::game_state_type(), seat());
    const JoinOutcome outcome = join(room, server.url());
    EXPECT_FALSE(outcome.joined);
    // The error frame arrives ahead of the close, and it decides the outcome: JoinRefused with
    // 524, not ConnectionClosed with 4002.
    EXPECT_EQ(outcome.error.code, ErrorCode::JoinRefused);
    EXPECT_EQ(outcome.error.server_code, 524);
}

TEST(ColyseusRoom, ACloseBeforeTheJoinFailsWithItsCode) {
    ScriptedRoomServer server;
    server.on_connect = [](QWebSocket& socket) {
        // No error frame precedes this close, so the close code itself is what must reach
        // server_code.
        socket.close(static_cast<QWebSocketProtocol::CloseCode>(4002), "go away");
    };
    ColyseusRoom room(schemas::game_state_type(), seat());
    const JoinOutcome outcome = join(room, server.url());
    EXPECT_FALSE(outcome.joined);
    EXPECT_EQ(outcome.error.code, ErrorCode::ConnectionClosed);
    EXPECT_EQ(outcome.error.server_code, 4002);
}

TEST(ColyseusRoom, ATruncatedJoinRoomFailsTheJoin) {
    ScriptedRoomServer server;
    // The length byte announces a token of nine bytes, but only two follow.
    server.on_connect = [](QWebSocket& socket) { socket.sendBinaryMessage(hex("0a 09 53 65")); };
    ColyseusRoom room(schemas::game_state_type(), seat());
    const JoinOutcome outcome = join(room, server.url());
    EXPECT_FALSE(outcome.joined);
    EXPECT_EQ(outcome.error.code, ErrorCode::Truncated);
}

TEST(ColyseusRoom, ASilentServerFailsTheJoinInTime) {
    // Without an on_connect script the connection opens but no JOIN_ROOM follows, so only the
    // room's own time limit can end the join. That limit has to stay below WAIT_MS, or the spy in
    // join() would give up first.
    ScriptedRoomServer server;
    ColyseusRoom room(schemas::game_state_type(), seat());
    room.set_time_limits(200, 200);
    const JoinOutcome outcome = join(room, server.url());
    EXPECT_FALSE(outcome.joined);
    EXPECT_EQ(outcome.error.code, ErrorCode::JoinTimeout);
}

TEST(ColyseusRoom, APatchBeforeTheFullStateFailsTheJoin) {
    ScriptedRoomServer server;
    // The patch is the very first frame, ahead even of JOIN_ROOM, so the room has neither types
    // nor a state to apply it to.
    server.on_connect = [](QWebSocket& socket) { socket.sendBinaryMessage(hex("0f 80 a1 61")); };
    ColyseusRoom room(schemas::game_state_type(), seat());
    const JoinOutcome outcome = join(room, server.url());
    EXPECT_FALSE(outcome.joined);
    EXPECT_EQ(outcome.error.code, ErrorCode::OutOfOrder);
}

TEST(ColyseusRoom, ANoServerFailsTheJoin) {
    ColyseusRoom room(schemas::game_state_type(), seat());
    quint16 closed_port = 0;
    {
        // Port 0 lets the system pick a free port. The probe stops listening at the end of this
        // block, which leaves a port number that was just valid but has no listener.
        QWebSocketServer probe("probe", QWebSocketServer::NonSecureMode);
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed_port = probe.serverPort();
    }
    const JoinOutcome outcome =
        join(room, QUrl(QStringLiteral("ws://127.0.0.1:%1/p/r?sessionId=s").arg(closed_port)));
    EXPECT_FALSE(outcome.joined);
    EXPECT_EQ(outcome.error.code, ErrorCode::ServerUnreachable);
}

// Scripts the real server's join of a game room: JOIN_ROOM with the captured
// handshake, and the captured full state once the client acknowledges it.
void serve_game_join(ScriptedRoomServer& server, QWebSocket*& server_side) {
    // The caller's pointer is captured by reference and stays null until a client connects, so it
    // must outlive the connections and is usable only after a join.
    server.on_connect = [&server_side](QWebSocket& socket) {
        server_side = &socket;
        socket.sendBinaryMessage(join_room_frame("schema", captured(test::GAME_FRAMES[0].hex)));
    };
    server.on_message = [](QWebSocket& socket, const QByteArray& frame) {
        if (frame == hex("0a")) {
            socket.sendBinaryMessage(hex("0e") + captured(test::GAME_FRAMES[1].hex));
        } else if (frame == hex("0c")) {
            // LEAVE_ROOM: the server consents and closes.
            socket.close(static_cast<QWebSocketProtocol::CloseCode>(4000));
        }
    };
}

// Each JOIN_ROOM (a reconnect brings another) carries a new token; the
// latest is the one to keep.
TEST(ColyseusRoom, KeepsTheLatestReconnectionToken) {
    ScriptedRoomServer server;
    QWebSocket* server_side = nullptr;
    serve_game_join(server, server_side);
    ColyseusRoom room(schemas::game_state_type(), seat());
    ASSERT_TRUE(join(room, server.url()).joined);
    EXPECT_EQ(room.reconnection_token(), "tok01");
    QSignalSpy errors(&room, &Room::error_raised);
    QSignalSpy states(&room, &Room::state_changed);
    // This second JOIN_ROOM ends after the serializer name. The room must keep the types from the
    // first handshake, where a first join would fail with NoTypeDescription.
    server_side->sendBinaryMessage(hex_then("0a 05", "tok02") + hex_then("06", "schema"));
    server_side->sendBinaryMessage(hex("0e") + captured(test::GAME_FRAMES[1].hex));
    // Frames on one socket arrive in order, so a state event caused by the full state above means
    // that the new token was already read.
    ASSERT_TRUE(states.wait(WAIT_MS));
    EXPECT_EQ(room.reconnection_token(), "tok02");
    EXPECT_TRUE(room.is_joined());
    EXPECT_TRUE(errors.isEmpty());
}

// A patch's field notifications come inside its update, and the whole-state
// event after it: a listener may wait for that event to see the update whole.
TEST(ColyseusRoom, NotificationsOfAPatchComeInsideItsUpdateAndTheStateEventAfter) {
    ScriptedRoomServer server;
    QWebSocket* server_side = nullptr;
    serve_game_join(server, server_side);
    ColyseusRoom room(schemas::game_state_type(), seat());
    ASSERT_TRUE(join(room, server.url()).joined);
    EXPECT_FALSE(room.is_delivering_update());
    QStringList heard;
    room.on_field("phase:replace", [&](const FieldChange&) {
        heard.append(room.is_delivering_update() ? "phase inside" : "phase outside");
    });
    QSignalSpy states(&room, &Room::state_changed);
    // Connected directly, this runs within the same emission that ends the spy's wait below, so
    // the list is complete when it is compared.
    QObject::connect(&room, &Room::state_changed, [&] {
        heard.append(room.is_delivering_update() ? "state inside" : "state after");
    });
    server_side->sendBinaryMessage(hex("0f") + captured(test::GAME_FRAMES[4].hex));
    ASSERT_TRUE(states.wait(WAIT_MS));
    EXPECT_EQ(heard, (QStringList{"phase inside", "state after"}));
}

// The match screen drops the room from inside the room's own events (a field
// notification, the state event, a message, an error, the leave event). The
// room goes once that event is over, and nothing touches it afterwards.
TEST(ColyseusRoom, MayBeDroppedFromInsideEachOfItsEvents) {
    using Drop = std::function<void()>;
    // One patch serves the first two cases, since it changes the phase and also brings the state
    // event.
    const QByteArray to_playing = hex("0f") + captured(test::GAME_FRAMES[4].hex);
    const struct {
        const char* name;
        QByteArray trigger; // empty: the server closes the socket
        std::function<void(ColyseusRoom&, Drop)> listen;
    } cases[] = {
        {"field notification", to_playing,
         [](ColyseusRoom& room, Drop drop) {
             // The handler outlives this call to listen, so it keeps its own copy of drop.
             room.on_field("phase:replace", [drop](const FieldChange&) { drop(); });
         }},
        {"state event", to_playing,
         [](ColyseusRoom& room, Drop drop) {
             QObject::connect(&room, &Room::state_changed, drop);
         }},
        {"message", hex_then("0d a5", "hello") + hex("2a"),
         [](ColyseusRoom& room, Drop drop) {
             room.on_message("hello", [drop](const QVariant&) { drop(); });
         }},
        {"error", hex("0f ff ff ff ff ff 80 ff"),
         [](ColyseusRoom& room, Drop drop) { QObject::connect(&room, &Room::error_raised, drop); }},
        {"leave",
         {},
         [](ColyseusRoom& room, Drop drop) { QObject::connect(&room, &Room::left, drop); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRoomServer server;
        QWebSocket* server_side = nullptr;
        serve_game_join(server, server_side);
        // The room is held by a shared pointer from Room::make, because the drop below gives up
        // ownership in the middle of an event while the object has to last until that event is
        // over.
        auto room = Room::make<ColyseusRoom>(schemas::game_state_type(), seat());
        ASSERT_TRUE(join(*room, server.url()).joined);
        bool destroyed = false;
        QObject::connect(room.get(), &QObject::destroyed, [&] { destroyed = true; });
        int drops = 0;
        // Resetting an already empty pointer does nothing, so the counter is what reveals an event
        // delivered again after the drop.
        c.listen(*room, [&] {
            ++drops;
            room.reset();
        });
        ASSERT_NE(server_side, nullptr);
        if (c.trigger.isEmpty()) {
            server_side->close();
        } else {
            server_side->sendBinaryMessage(c.trigger);
        }
        const QDeadlineTimer deadline(WAIT_MS);
        // The deletion comes only after the event, so events are pumped until it happens. The
        // deadline turns a room that is never deleted into a failed expectation instead of a hang.
        while (!destroyed && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        }
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(drops, 1);
    }
}

// A room dropped while joined (after a room error, say) must not leave a
// ghost seat on a server that keeps seats for reconnection: it sends
// LEAVE_ROOM before its socket closes, and waits a bounded time for the
// server's consent.
TEST(ColyseusRoom, DroppingAJoinedRoomLeavesWithConsentBeforeClosing) {
    for (const bool server_consents : {true, false}) {
        SCOPED_TRACE(server_consents ? "server closes after the leave" : "server stays silent");
        ScriptedRoomServer server;
        QWebSocket* server_side = nullptr;
        serve_game_join(server, server_side);
        if (!server_consents) {
            // The original handler is copied before on_message is replaced. The wrapper passes the
            // acknowledgement on, so the join still works, and swallows only LEAVE_ROOM.
            const auto answer_join = server.on_message;
            server.on_message = [answer_join](QWebSocket& socket, const QByteArray& frame) {
                if (frame != hex("0c")) {
                    answer_join(socket, frame);
                }
            };
        }
        auto room = Room::make<ColyseusRoom>(schemas::game_state_type(), seat());
        // The second limit bounds the wait for consent. It is long when the server answers, so
        // that the server's close ends the wait, and 200 ms when it stays silent, so that the room
        // gives up well inside the test's deadline.
        room->set_time_limits(WAIT_MS, server_consents ? WAIT_MS : 200);
        ASSERT_TRUE(join(*room, server.url()).joined);
        ASSERT_NE(server_side, nullptr);
        // -1 stands for "not yet disconnected". The count taken at the disconnect marks the last
        // frame received before it: with 0a and 0c received it is 2, and index 1 holds the leave.
        qsizetype frames_before_close = -1;
        QObject::connect(server_side, &QWebSocket::disconnected,
                         [&] { frames_before_close = server.received.size(); });
        // The QPointer becomes null when the room is deleted and does not keep it alive, so it can
        // watch the object after the owner has let go.
        QPointer<ColyseusRoom> watched(room.get());
        room.reset();
        // No events have run since the reset, so a null pointer here means that the room was
        // destroyed on the spot, with no chance to wait for an answer.
        ASSERT_FALSE(watched.isNull()) << "the room went before its leave was answered";
        const QDeadlineTimer deadline(WAIT_MS);
        while (!watched.isNull() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        }
        EXPECT_TRUE(watched.isNull()) << "the room was never deleted";
        // The server's side may notice the disconnect only after the room is gone, so this waits
        // on for what is left of the same deadline.
        while (frames_before_close < 0 && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        }
        // Stops the test before the index below could become negative, for no disconnect seen (-1)
        // as well as for no frame received (0).
        ASSERT_GE(frames_before_close, 1);
        EXPECT_EQ(server.received.at(frames_before_close - 1), hex("0c"));
    }
}

} // namespace
} // namespace room
