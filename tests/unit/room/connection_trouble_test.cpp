// Why a room connection that ended before the join failed: the strongest
// explanation it gathered wins, in this order: TLS refused the server, the
// server sent an ERROR, the server closed an open socket, the server refused
// the upgrade with an HTTP status, and last, nothing answered.
#include "room/colyseus/connection_trouble.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace room {
namespace {

const QString REFUSED_503 = QStringLiteral(
    "QWebSocketPrivate::processHandshake: Unhandled http status code: 503 (Service Unavailable).");

struct TroubleCase {
    const char* name;
    ConnectionTrouble trouble;
    bool upgraded;
    ErrorCode code;
    int server_code;
};

[[maybe_unused]] void PrintTo(const TroubleCase& c, std::ostream* os) {
    *os << c.name;
}

ConnectionTrouble trouble(QString tls, QString socket_error, bool join_error, bool close_frame) {
    ConnectionTrouble t;
    t.tls_errors = std::move(tls);
    t.socket_error = std::move(socket_error);
    if (join_error) {
        t.join_error = make_error(ErrorCode::JoinRefused, QStringLiteral("expired"), 524);
    }
    t.close_frame_received = close_frame;
    return t;
}

class ConnectionTroubleFailure : public testing::TestWithParam<TroubleCase> {};

// The server's close below is 4002 with a reason, as a refused seat is.
TEST_P(ConnectionTroubleFailure, NamesTheStrongestReason) {
    const TroubleCase& c = GetParam();
    const RoomError error = c.trouble.failure(c.upgraded, 4002, QStringLiteral("go away"));
    EXPECT_EQ(error.code, c.code) << code_name(error.code);
    EXPECT_EQ(error.server_code, c.server_code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionTroubleFailure,
    testing::Values(TroubleCase{"tls_over_everything",
                                trouble("self-signed", REFUSED_503, true, true), true,
                                ErrorCode::CertificateRejected, 0},
                    TroubleCase{"server_error_over_its_close", trouble("", "", true, true), true,
                                ErrorCode::JoinRefused, 524},
                    TroubleCase{"close_of_an_open_socket", trouble("", "", false, true), true,
                                ErrorCode::ConnectionClosed, 4002},
                    TroubleCase{"open_socket_lost_without_close", trouble("", "", false, false),
                                true, ErrorCode::ConnectionClosed, 1006},
                    TroubleCase{"upgrade_refused_with_a_status",
                                trouble("", REFUSED_503, false, false), false,
                                ErrorCode::HttpStatus, 503},
                    TroubleCase{"nothing_answered", trouble("", "Connection refused", false, false),
                                false, ErrorCode::ServerUnreachable, 0},
                    TroubleCase{"closed_without_a_word", trouble("", "", false, false), false,
                                ErrorCode::ServerUnreachable, 0}),
    [](const testing::TestParamInfo<TroubleCase>& info) { return info.param.name; });

TEST(ConnectionTrouble, ACloseCountsOnlyWhenItsFrameCame) {
    ConnectionTrouble t;
    EXPECT_EQ(t.close_code(1000, {}), ConnectionTrouble::CLOSE_ABNORMAL);
    t.close_frame_received = true;
    EXPECT_EQ(t.close_code(4000, {}), 4000);
}

} // namespace
} // namespace room
