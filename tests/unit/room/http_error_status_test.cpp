// A server that answers with an error status did answer: whatever status Qt
// files its answer under (400 and 418 as an invalid operation of the
// protocol, 407 as a proxy error, the rest as content or server errors), the
// request fails with that status, never as a server that cannot be reached.
#include "room/colyseus/colyseus_client.h"
#include "room/schemas/game_schemas.h"

#include "fake_http_server.h"
#include "transport_test_bytes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace room {
namespace {

using test::FakeHttpServer;
using test::WAIT_MS;

std::unique_ptr<PendingResult> listing_answered_with(FakeHttpServer& server, int status,
                                                     const QByteArray& body) {
    server.set_answer(status, body);
    auto client = ColyseusClient::make(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    EXPECT_TRUE(client.has_value());
    auto result = (*client)->list_rooms("game");
    if (!result->is_done()) {
        QSignalSpy done(result.get(), &PendingResult::completed);
        EXPECT_TRUE(done.wait(WAIT_MS)) << "the listing did not complete";
    }
    return result;
}

class ErrorStatus : public testing::TestWithParam<int> {};

TEST_P(ErrorStatus, IsTheServersAnswer) {
    FakeHttpServer server;
    ASSERT_TRUE(server.is_listening());
    const auto result = listing_answered_with(server, GetParam(), "{}");
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_EQ(result->error().code, ErrorCode::HttpStatus)
        << log_text(result->error()).toStdString();
    EXPECT_EQ(result->error().server_code, GetParam());
    // 503 is temporary (a server stopping, or its shared room registry out
    // of reach): the player reads "try again later" instead of the number.
    if (GetParam() == 503) {
        EXPECT_EQ(result->error_text(), QStringLiteral("服务器暂时无法匹配房间，请稍后再试"));
    } else {
        EXPECT_EQ(result->error_text(), QStringLiteral("服务器回答了错误状态 %1").arg(GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, ErrorStatus,
                         testing::Values(400, 401, 403, 404, 405, 407, 409, 410, 418, 429, 500, 501,
                                         502, 503),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Http" + std::to_string(info.param);
                         });

TEST(ErrorStatus, ABadRequestWithTheMatchmakersErrorReadsAsThatError) {
    FakeHttpServer server;
    const auto result =
        listing_answered_with(server, 400, R"({"code":520,"error":"no such room type"})");
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_EQ(result->error().code, ErrorCode::Matchmaking);
    EXPECT_EQ(result->error().server_code, 520);
    EXPECT_EQ(result->error_text(), QStringLiteral("服务器上没有这种房间"));
}

} // namespace
} // namespace room
