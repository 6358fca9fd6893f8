// What a server writes in its errors reaches the log, and through it the
// player's terminal: a matchmaking error, an ERROR frame and a close reason,
// each carrying escape sequences and a forged line, must come out as one
// plain line per error with the controls shown as escapes.
#include "room/colyseus/colyseus_client.h"
#include "room/schemas/game_schemas.h"

#include "fake_http_server.h"
#include "scripted_room_server.h"
#include "transport_test_bytes.h"

#include <QSignalSpy>
#include <QWebSocket>

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <string>

namespace room {
namespace {

using test::FakeHttpServer;
using test::ScriptedRoomServer;
using test::WAIT_MS;
using testing::HasSubstr;
using testing::Not;

// Recolours the terminal, sets its title, and starts a line of its own.
const QByteArray HOSTILE = "\x1b[31m\x1b]0;pwned\x07\n[Room] forged\r";
const std::string HOSTILE_SHOWN = "\\x1b[31m\\x1b]0;pwned\\x07\\n[Room] forged\\r";

QByteArray seat_reservation_at(const ScriptedRoomServer& room_server) {
    return QStringLiteral(
               R"({"name":"game","sessionId":"sess9","roomId":"room9","processId":"proc9",)"
               R"("publicAddress":"127.0.0.1:%1"})")
        .arg(room_server.port())
        .toUtf8();
}

struct ServerTextCase {
    const char* name;
    // Makes the servers answer the create request with the hostile text.
    std::function<void(FakeHttpServer&, ScriptedRoomServer&)> script;
};

[[maybe_unused]] void PrintTo(const ServerTextCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerTextInTheLog : public testing::TestWithParam<ServerTextCase> {};

TEST_P(ServerTextInTheLog, IsOnePlainLine) {
    FakeHttpServer http;
    ScriptedRoomServer room_server;
    GetParam().script(http, room_server);
    auto client = ColyseusClient::make(QStringLiteral("ws://127.0.0.1:%1").arg(http.port()));
    ASSERT_TRUE(client.has_value());

    testing::internal::CaptureStdout();
    const auto result = (*client)->create_room(schemas::game_state_type(), "game", {});
    if (!result->is_done()) {
        QSignalSpy done(result.get(), &PendingResult::completed);
        done.wait(WAIT_MS);
    }
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_THAT(log, HasSubstr(HOSTILE_SHOWN));
    EXPECT_THAT(log, Not(HasSubstr("\n[Room] forged")));
    for (const char byte : log) {
        const auto code = static_cast<unsigned char>(byte);
        EXPECT_TRUE(code >= 0x20 || byte == '\n') << "control byte " << int(code) << " in " << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, ServerTextInTheLog,
    testing::Values(
        ServerTextCase{"MatchmakingError",
                       [](FakeHttpServer& http, ScriptedRoomServer&) {
                           http.set_answer(522,
                                           R"({"code":522,"error":"\u001b[31m\u001b]0;pwned\u0007)"
                                           R"(\n[Room] forged\r"})");
                       }},
        ServerTextCase{"ErrorFrame",
                       [](FakeHttpServer& http, ScriptedRoomServer& room_server) {
                           http.set_answer(200, seat_reservation_at(room_server));
                           room_server.on_connect = [](QWebSocket& socket) {
                               // ERROR, code 524, the text as a msgpack str 8.
                               socket.sendBinaryMessage(
                                   test::hex("0b cd 0c 02 d9") +
                                   QByteArray(1, static_cast<char>(HOSTILE.size())) + HOSTILE);
                               socket.close(static_cast<QWebSocketProtocol::CloseCode>(4002));
                           };
                       }},
        ServerTextCase{"CloseReason",
                       [](FakeHttpServer& http, ScriptedRoomServer& room_server) {
                           http.set_answer(200, seat_reservation_at(room_server));
                           room_server.on_connect = [](QWebSocket& socket) {
                               socket.close(static_cast<QWebSocketProtocol::CloseCode>(4002),
                                            QString::fromUtf8(HOSTILE));
                           };
                       }}),
    [](const testing::TestParamInfo<ServerTextCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace room
