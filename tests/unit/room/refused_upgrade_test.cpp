// A server that answers the socket's upgrade request with an HTTP error
// status did answer: the join fails with that status and its sentence, not
// as a server that cannot be reached. Qt keeps the status only in its error
// text, so the reading of those texts is pinned too.
#include "room/colyseus/colyseus_room.h"
#include "room/colyseus/refused_upgrade.h"
#include "room/schemas/game_schemas.h"

#include "fake_http_server.h"
#include "transport_test_bytes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace room {
namespace {

using test::FakeHttpServer;
using test::WAIT_MS;

struct QtTextCase {
    const char* name;
    QString qt_error;
    // Empty when the text does not tell of an HTTP status, which keeps such a failure apart from a
    // server that did answer.
    std::optional<int> status;
};

[[maybe_unused]] void PrintTo(const QtTextCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedUpgradeText : public testing::TestWithParam<QtTextCase> {};

TEST_P(RefusedUpgradeText, GivesTheStatus) {
    EXPECT_EQ(RefusedUpgrade::status_from(GetParam().qt_error), GetParam().status);
}

// The first two texts stand for 400 although neither contains that number, and the 8 and 7 in the
// second are versions that must not be read as a status. Otherwise the number comes from the text
// itself, and parentheses inside the reason must not upset the reading.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedUpgradeText,
    testing::Values(
        QtTextCase{"BadRequest",
                   QStringLiteral("QWebSocketPrivate::processHandshake: Unknown error condition "
                                  "encountered. Aborting connection."),
                   400},
        QtTextCase{
            "BadRequestNamingVersions",
            QStringLiteral("Handshake: Server requests a version that we don't support: 8, 7."),
            400},
        QtTextCase{
            "OtherStatus",
            QStringLiteral("QWebSocketPrivate::processHandshake: Unhandled http status code: "
                           "503 (Service Unavailable)."),
            503},
        QtTextCase{
            "ReasonWithParentheses",
            QStringLiteral("QWebSocketPrivate::processHandshake: Unhandled http status code: "
                           "404 (Not (really) Found)."),
            404},
        QtTextCase{"RefusedConnection", QStringLiteral("Connection refused"), std::nullopt},
        QtTextCase{"BrokenUpgrade",
                   QStringLiteral("Invalid parameter(s) presented during protocol upgrade: x"),
                   std::nullopt},
        QtTextCase{"Empty", QString(), std::nullopt}),
    [](const testing::TestParamInfo<QtTextCase>& info) { return std::string(info.param.name); });

// The statuses whose sentence names the number (503 has a sentence of its own).
class RefusedUpgradeStatus : public testing::TestWithParam<int> {};

// Runs the whole path over a local socket: open sends the upgrade request, the fake server answers
// with the status, and join_finished brings the failure. This also checks the texts of the Qt in
// use, including 400, whose text names no number.
TEST_P(RefusedUpgradeStatus, FailsTheJoinWithIt) {
    FakeHttpServer server;
    ASSERT_TRUE(server.is_listening());
    server.set_answer(GetParam(), "{}");
    ColyseusRoom room(schemas::game_state_type(),
                      SeatReservation{"game", "room1", "sess1", "proc", {}});
    // The spy must be connected before open. Its wait counts only signals that arrive while it
    // runs, so the failure has to come from the event loop and not from inside open.
    QSignalSpy finished(&room, &ColyseusRoom::join_finished);
    room.open(
        QUrl(QStringLiteral("ws://127.0.0.1:%1/proc/room1?sessionId=sess1").arg(server.port())));
    ASSERT_TRUE(finished.wait(WAIT_MS));
    // The first argument of join_finished tells whether the join succeeded, the second holds the
    // error.
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    const auto error = finished.at(0).at(1).value<RoomError>();
    EXPECT_EQ(error.code, ErrorCode::HttpStatus) << log_text(error).toStdString();
    EXPECT_EQ(error.server_code, GetParam());
    EXPECT_EQ(player_sentence(error), QStringLiteral("服务器回答了错误状态 %1").arg(GetParam()));
    // Exactly one request: a refused upgrade is not tried again behind the caller's back. The
    // assertion also guards the index below.
    ASSERT_EQ(server.requests().size(), 1);
    // The path must reach the server with its query, since the session id travels there.
    EXPECT_EQ(server.requests()[0].path, "/proc/room1?sessionId=sess1");
}

INSTANTIATE_TEST_SUITE_P(Statuses, RefusedUpgradeStatus, testing::Values(400, 403, 404, 500, 502),
                         [](const testing::TestParamInfo<int>& info) {
                             // The prefix makes names such as Http404, which read better in a test
                             // filter than a bare number.
                             return "Http" + std::to_string(info.param);
                         });

} // namespace
} // namespace room
