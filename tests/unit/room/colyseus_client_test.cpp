/*
 * Checks the Colyseus client, its HTTP exchange and the room's socket over real connections to
 * servers on the local machine. A typical test scripts the server's answer first, builds a client
 * for that port, starts a listing or a join, and runs the event loop until the PendingResult
 * completes. It then looks at both ends: the result's state and error code, and what the server
 * recorded. A join takes two steps, an HTTP request that yields a seat and a WebSocket to the
 * address in that seat, so some tests run two servers. TLS cases that depend on the extra CA are
 * left out of builds without it.
 */
#include "room/colyseus/colyseus_client.h"
#include "room/colyseus/colyseus_room.h"
#include "room/colyseus/http_exchange.h"
#include "room/colyseus/tls_configuration.h"
#include "room/schemas/game_schemas.h"

#include "fake_http_server.h"
#include "scripted_room_server.h"
#include "transport_test_bytes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gmock/gmock.h>

#include <expected>
#include <memory>
#include <optional>

namespace room {
namespace {

using test::FakeHttpServer;
using test::ScriptedRoomServer;
using testing::HasSubstr;

using test::WAIT_MS;

// A refused URL is recorded as a test failure with its log text, and null is returned. EXPECT is
// used because gtest's ASSERT macros need a function that returns void.
std::shared_ptr<ColyseusClient> client_for(const QString& url) {
    auto client = ColyseusClient::make(url);
    EXPECT_TRUE(client.has_value()) << (client ? "" : log_text(client.error()).toStdString());
    return client ? *client : nullptr;
}

// Waits (bounded) for the result and hands it back, owned.
std::unique_ptr<PendingResult> completed(std::unique_ptr<PendingResult> result) {
    // A result that is already done has emitted its signal, so a spy attached now would wait out
    // the whole limit for nothing.
    if (!result->is_done()) {
        // The wait runs the event loop, which the network needs to make progress. On a timeout the
        // result is still handed back, still pending, so the caller's check of its state fails
        // too.
        QSignalSpy spy(result.get(), &PendingResult::completed);
        EXPECT_TRUE(spy.wait(WAIT_MS)) << "the operation did not complete";
    }
    return result;
}

TEST(ColyseusClient, RefusesEndpointsThatAreNoServer) {
    EXPECT_FALSE(ColyseusClient::make("ftp://127.0.0.1").has_value());
    EXPECT_FALSE(ColyseusClient::make("").has_value());
    // The ws scheme is accepted, and endpoint() must give the address back exactly as it was
    // passed in, port included.
    const auto client = ColyseusClient::make("ws://127.0.0.1:2567");
    ASSERT_TRUE(client.has_value());
    EXPECT_EQ((*client)->endpoint(), "ws://127.0.0.1:2567");
}

TEST(ColyseusClient, ListsRoomsWithGet) {
    FakeHttpServer server;
    ASSERT_TRUE(server.is_listening());
    // A null maxClients must arrive as an empty optional, so that "no limit given" cannot be
    // confused with a limit of zero.
    server.set_answer(200, R"([{"roomId":"abc","clients":2,"maxClients":null}])");
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    const auto result = completed(client->list_rooms("game"));
    ASSERT_EQ(result->state(), PendingResult::State::Success) << result->error_text().toStdString();
    ASSERT_EQ(result->listings().size(), 1);
    EXPECT_EQ(result->listings()[0].room_id, "abc");
    EXPECT_EQ(result->listings()[0].client_count, 2);
    EXPECT_FALSE(result->listings()[0].max_client_count.has_value());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/matchmake/game");
}

TEST(ColyseusClient, AHugeListingKeepsOnlyTheNewestAndCountsTheRest) {
    // 100,000 rooms without creation times: the later in the list are newer.
    constexpr int ROOMS = 100000;
    // Builds one JSON array by hand. Each id carries its index, r0 to r99999, so the ids that
    // remain show which end of the list was dropped.
    QByteArray body = "[";
    for (int i = 0; i < ROOMS; ++i) {
        // The comma goes in front of each entry but the first, which keeps the array valid JSON
        // without a trailing comma.
        body += (i > 0 ? R"(,{"roomId":"r)" : R"({"roomId":"r)") + QByteArray::number(i) + R"("})";
    }
    body += ']';
    FakeHttpServer server;
    ASSERT_TRUE(server.is_listening());
    server.set_answer(200, body);
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    const auto result = completed(client->list_rooms("game"));
    ASSERT_EQ(result->state(), PendingResult::State::Success) << result->error_text().toStdString();
    // The kept rooms are the tail of the list, in their original order. Were the cap 500, for
    // example, 99,500 rooms would be counted as left out, the first kept would be r99500 and the
    // last r99999.
    ASSERT_EQ(result->listings().size(), LISTING_KEPT_MAX);
    EXPECT_EQ(result->listings_left_out(), ROOMS - LISTING_KEPT_MAX);
    EXPECT_EQ(result->listings().first().room_id,
              QStringLiteral("r%1").arg(ROOMS - LISTING_KEPT_MAX));
    EXPECT_EQ(result->listings().last().room_id, QStringLiteral("r%1").arg(ROOMS - 1));
}

TEST(ColyseusClient, ListingFailsOnAnHttpError) {
    FakeHttpServer server;
    // With an empty body there is no server message to report, so the HTTP status itself becomes
    // server_code, under the general HttpStatus code.
    server.set_answer(404, "");
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    const auto result = completed(client->list_rooms("game"));
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_EQ(result->error().code, ErrorCode::HttpStatus);
    EXPECT_EQ(result->error().server_code, 404);
}

TEST(ColyseusClient, PostsTheOptionsAsJsonAndReportsTheServersError) {
    FakeHttpServer server;
    // Unlike the bare 404 of the listing test, this failure carries a JSON body with a code and a
    // message, and the client must report it as a Matchmaking error.
    server.set_answer(522, R"({"code":522,"error":"room \"zzz\" not found"})");
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    const QVariantMap options{{"player_id", "0123456789abcdef"}};
    const auto result = completed(client->join_by_id(schemas::game_state_type(), "zzz", options));
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_EQ(result->error().code, ErrorCode::Matchmaking);
    EXPECT_EQ(result->error().server_code, 522);
    // The text for the player comes from player_sentence applied to the error, so both ways of
    // getting it must agree.
    EXPECT_EQ(result->error_text(), player_sentence(result->error()));
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/matchmake/joinById/zzz");
    EXPECT_EQ(request.content_type, "application/json");
    // The body is parsed before it is compared, so key order and white space in the JSON do not
    // matter.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).toVariant().toMap(), options);
}

TEST(ColyseusClient, AnAnswerWithoutSeatFails) {
    FakeHttpServer server;
    // Status 200 and valid JSON are not enough: this answer holds no session or room id, so there
    // is no seat to connect to.
    server.set_answer(200, R"({"name":"game"})");
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    const auto result = completed(client->create_room(schemas::game_state_type(), "game", {}));
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_EQ(result->error().code, ErrorCode::AnswerMalformed);
    // value(0) yields a default request when the list is empty, so a request that never arrived
    // shows up as a wrong path and not as an index out of range.
    EXPECT_EQ(server.requests().value(0).path, "/matchmake/create/game");
}

TEST(ColyseusClient, RefusesOversizedAnswers) {
    FakeHttpServer server;
    // One byte over the limit, the smallest size that must be refused. The blanks would not parse
    // as JSON either, so the AnswerTooLarge code below shows that the size was what stopped it.
    server.set_answer(200, QByteArray(HttpExchange::MAX_ANSWER_BYTES + 1, ' '));
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    const auto result = completed(client->list_rooms("game"));
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_EQ(result->error().code, ErrorCode::AnswerTooLarge);
}

TEST(ColyseusClient, AnUnreachableServerFails) {
    // Port 0 lets the system pick a free port. The inner block closes the probe again before the
    // client starts, which leaves a port number where nothing should be listening.
    quint16 closed_port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed_port = probe.serverPort();
    }
    // Even with wss the connection is refused before a TLS handshake can begin, so the error must
    // be ServerUnreachable and not one about certificates.
    const auto client = client_for(QStringLiteral("wss://127.0.0.1:%1").arg(closed_port));
    const auto result = completed(client->list_rooms("game"));
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_EQ(result->error().code, ErrorCode::ServerUnreachable);
}

TEST(ColyseusClient, CompletesOnlyFromTheEventLoop) {
    const auto client = client_for("ws://127.0.0.1:9");
    const auto result = completed(client->join_by_id(schemas::game_state_type(), "", {}));
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    // The event loop does not run between this call and the check. If the failure were signalled
    // inside join_by_id, a caller that connects to completed afterwards would miss it.
    std::unique_ptr<PendingResult> pending(client->join_by_id(schemas::game_state_type(), "", {}));
    EXPECT_FALSE(pending->is_done());
}

// A seat whose room socket lives on the scripted server.
QByteArray seat_at(const ScriptedRoomServer& room_server) {
    // The adjacent literals form one JSON object, and %1 takes the room server's port. The address
    // differs from the matchmaking server's, so a client that ignores publicAddress never reaches
    // the scripted server. The ids return in the socket's URL as /proc9/room9 with the query
    // sessionId=sess9.
    return QStringLiteral(
               R"({"name":"game","sessionId":"sess9","roomId":"room9","processId":"proc9",)"
               R"("publicAddress":"127.0.0.1:%1"})")
        .arg(room_server.port())
        .toUtf8();
}

TEST(ColyseusClient, OpensTheSeatsSocketAndFailsWhenTheJoinIsRefused) {
    ScriptedRoomServer room_server;
    // The script must be in place before the client asks for its seat, because the socket opens as
    // soon as that answer has been handled.
    room_server.on_connect = [](QWebSocket& socket) {
        socket.sendBinaryMessage(test::hex_then("0b cd 0c 02 b9", "seat reservation expired."));
        // The refusal message is sent before the close, and its error has to win: the result must
        // carry 524, not the close code 4002. The cast is needed because 4002 is not one of Qt's
        // named close codes.
        socket.close(static_cast<QWebSocketProtocol::CloseCode>(4002));
    };
    FakeHttpServer server;
    server.set_answer(200, seat_at(room_server));
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    const auto result = completed(client->create_room(schemas::game_state_type(), "game", {}));
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    EXPECT_EQ(result->error().code, ErrorCode::JoinRefused);
    EXPECT_EQ(result->error().server_code, 524);
    EXPECT_EQ(result->joined_room(), nullptr);
    ASSERT_EQ(room_server.request_urls.size(), 1);
    EXPECT_EQ(room_server.request_urls[0].path(), "/proc9/room9");
    EXPECT_EQ(room_server.request_urls[0].query(), "sessionId=sess9");
}

TEST(ColyseusClient, DeletingAPendingListingAbortsIt) {
    FakeHttpServer server;
    // A silent server accepts the request but does not answer, which keeps the result pending
    // until the test deletes it.
    server.set_silent(true);
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    auto result = client->list_rooms("game");
    bool completed_anyway = false;
    QObject::connect(result.get(), &PendingResult::completed, [&] { completed_anyway = true; });
    // One deadline covers both loops below, so waiting for the request and then for the
    // disconnection share a single time limit.
    const QDeadlineTimer deadline(WAIT_MS);
    // The request must have reached the server before the result is deleted. Otherwise there would
    // be no open exchange to abort, and no disconnection to see.
    while (server.requests().isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_EQ(server.requests().size(), 1);
    result.reset();
    while (server.disconnections() == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    // The dropped connection, seen from the server's side, is the proof that the deletion ended
    // the network request and did not merely discard its answer.
    EXPECT_EQ(server.disconnections(), 1);
    EXPECT_FALSE(completed_anyway);
}

// The client may go first (a new connection replaces it); what it still had
// in flight fails instead of waiting forever.
TEST(ColyseusClient, DroppingTheClientFailsItsPendingRequests) {
    FakeHttpServer server;
    server.set_silent(true);
    auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    // Two kinds of operation are left in flight, a listing and the HTTP step of a join, since both
    // must fail when the client goes.
    std::unique_ptr<PendingResult> listing(client->list_rooms("game"));
    std::unique_ptr<PendingResult> join(
        client->create_room(schemas::game_state_type(), "game", {}));
    const QDeadlineTimer deadline(WAIT_MS);
    while (server.requests().size() < 2 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_EQ(server.requests().size(), 2);
    // Both spies are attached before the client is dropped, so a signal sent from within its
    // destructor would be counted and caught by the check that follows.
    QSignalSpy listing_done(listing.get(), &PendingResult::completed);
    QSignalSpy join_done(join.get(), &PendingResult::completed);
    client.reset();
    // Not from inside the client's destructor: from the event loop.
    EXPECT_TRUE(listing_done.isEmpty());
    ASSERT_TRUE(listing_done.wait(WAIT_MS));
    // Both results may complete in the same turn of the event loop. Waiting without this check
    // would then time out on a signal that has already come.
    if (join_done.isEmpty()) {
        ASSERT_TRUE(join_done.wait(WAIT_MS));
    }
    for (const PendingResult* result : {listing.get(), join.get()}) {
        EXPECT_EQ(result->state(), PendingResult::State::Failed);
        EXPECT_EQ(result->error().code, ErrorCode::ClientClosed);
    }
}

// A server that sends its answer one byte at a time is never silent long
// enough for the transfer timeout; the exchange's own time limit ends it.
TEST(HttpExchange, ATricklingAnswerEndsAtTheTimeLimit) {
    // A bare TCP server is used here because the test has to control when each byte of the answer
    // leaves.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTimer trickle;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        // The header promises 100,000 bytes. At one byte every 20 ms the body would need more than
        // half an hour, so it stays incomplete while the time limit of 300 runs out.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n[");
        // The socket is the context of this connection, so Qt removes the connection when the
        // socket is destroyed and the timer cannot write to a dead pointer.
        QObject::connect(&trickle, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        trickle.start(20);
    });
    QNetworkAccessManager network;
    QObject owner;
    // Two layers with different meanings: the optional stays empty until the handler has run, and
    // the expected inside it tells an answer from an error. The two has_value checks at the end
    // test one layer each.
    std::optional<std::expected<HttpAnswer, RoomError>> outcome;
    HttpExchange::get(
        network, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())), &owner,
        [&](std::expected<HttpAnswer, RoomError> answer) { outcome = std::move(answer); }, 300);
    const QDeadlineTimer deadline(WAIT_MS);
    while (!outcome && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_TRUE(outcome.has_value()) << "the exchange did not end";
    ASSERT_FALSE(outcome->has_value());
    EXPECT_EQ(outcome->error().code, ErrorCode::ServerTimeout);
}

// A screen may drop the client from inside a result's handler (say, on a
// failed connection test); the network reply that just finished goes with it.
TEST(ColyseusClient, MayBeDroppedFromInsideAResultsHandler) {
    FakeHttpServer server;
    server.set_answer(200, "[]");
    auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    std::unique_ptr<PendingResult> listing(client->list_rooms("game"));
    // Connected before the spy, so this handler runs first and the client is already gone when the
    // spy records the signal. The rest of the delivery has to work without it.
    QObject::connect(listing.get(), &PendingResult::completed, [&] { client.reset(); });
    QSignalSpy done(listing.get(), &PendingResult::completed);
    ASSERT_TRUE(done.wait(WAIT_MS));
    EXPECT_EQ(client, nullptr);
    // The test owns the listing, so its state can still be read after the client has been
    // destroyed.
    EXPECT_EQ(listing->state(), PendingResult::State::Success);
    // Whatever the reply still had queued finds nothing to run on.
    QCoreApplication::processEvents();
}

TEST(ColyseusClient, DeletingAPendingJoinClosesItsSocket) {
    // No on_connect script is set, so the room server accepts the socket but sends no reply from
    // this test. That holds the join in its second step, after the seat and before the room has
    // answered.
    ScriptedRoomServer room_server;
    FakeHttpServer server;
    server.set_answer(200, seat_at(room_server));
    const auto client = client_for(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    auto result = client->join_by_id(schemas::game_state_type(), "room9", {});
    const QDeadlineTimer deadline(WAIT_MS);
    while (room_server.request_urls.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    ASSERT_EQ(room_server.request_urls.size(), 1);
    // An open socket is not yet a joined room, so the result must still be pending here. Were it
    // done, the deletion below would not test a pending join.
    EXPECT_FALSE(result->is_done());
    result.reset();
    while (room_server.disconnections == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(room_server.disconnections, 1);
}

TEST(ColyseusClient, TrustsTheBuildsExtraCa) {
    // Whether the CA is trusted is fixed by the build. Without it the server's certificate would
    // be refused, which says nothing about the client, so the test is skipped and not failed.
    if (!has_extra_trusted_ca()) {
        GTEST_SKIP() << "built without EXTRA_TRUSTED_CA_FILE";
    }
    FakeHttpServer server("server.pem", "server.key");
    server.set_answer(200, "[]");
    const auto client = client_for(QStringLiteral("wss://127.0.0.1:%1").arg(server.port()));
    const auto result = completed(client->list_rooms("game"));
    EXPECT_EQ(result->state(), PendingResult::State::Success) << result->error_text().toStdString();
}

// Each certificate the client must refuse, with the reason that goes to the log.
TEST(ColyseusClient, RefusedCertificatesFailWithTheirReasonBeforeAnyRequest) {
    // The name serves as the trace label and also as the stem of the certificate files: "expired"
    // loads expired.pem and expired.key.
    struct Case {
        const char* name;
        QSslError::SslError reason;
        bool needs_extra_ca; // only a trusted issuer lets the date be the first fault
    };
    const Case cases[] = {
        {"untrusted", QSslError::UnableToGetLocalIssuerCertificate, false},
        {"self-signed", QSslError::SelfSignedCertificate, false},
        {"expired", QSslError::CertificateExpired, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moves on to the next case. GTEST_SKIP would return from the whole test and drop whatever
        // cases follow.
        if (c.needs_extra_ca && !has_extra_trusted_ca()) {
            continue;
        }
        FakeHttpServer server(QStringLiteral("%1.pem").arg(QLatin1String(c.name)),
                              QStringLiteral("%1.key").arg(QLatin1String(c.name)));
        server.set_answer(200, "[]");
        const auto client = client_for(QStringLiteral("wss://127.0.0.1:%1").arg(server.port()));
        const auto result = completed(client->list_rooms("game"));
        EXPECT_EQ(result->state(), PendingResult::State::Failed);
        EXPECT_EQ(result->error().code, ErrorCode::CertificateRejected);
        // The reason is logged, not shown.
        EXPECT_THAT(result->error().detail.toStdString(),
                    HasSubstr(QSslError(c.reason).errorString().toStdString()));
        // The certificate is judged during the TLS handshake, before HTTP begins, so a refusal
        // must leave the server without a single request.
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

} // namespace
} // namespace room

namespace room {
namespace {

// Certificates of the development CA that Qt alone would accept for
// 127.0.0.1: their common name is 127.0.0.1, but their alternative names
// leave the address out (dns-only) or name a host the CA may not vouch for
// (outside). Neither may reach the server with a request.
TEST(ColyseusClient, CertificatesThatDoNotNameTheHostAreRefusedBeforeAnyRequest) {
    // Without the CA these certificates would be refused for their unknown issuer, and the test
    // would pass without ever reaching the check of the names.
    if (!has_extra_trusted_ca()) {
        GTEST_SKIP() << "built without EXTRA_TRUSTED_CA_FILE";
    }
    for (const char* name : {"dns-only", "outside"}) {
        SCOPED_TRACE(name);
        FakeHttpServer server(QStringLiteral("%1.pem").arg(QLatin1String(name)),
                              QStringLiteral("%1.key").arg(QLatin1String(name)));
        server.set_answer(200, "[]");
        const auto client = client_for(QStringLiteral("wss://127.0.0.1:%1").arg(server.port()));
        const auto result = completed(client->list_rooms("game"));
        EXPECT_EQ(result->state(), PendingResult::State::Failed);
        EXPECT_EQ(result->error().code, ErrorCode::CertificateRejected)
            << log_text(result->error()).toStdString();
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

// The same for the room's WebSocket: its upgrade request never leaves.
TEST(ColyseusRoom, ASocketCertificateThatDoesNotNameTheHostIsRefusedBeforeTheUpgrade) {
    if (!has_extra_trusted_ca()) {
        GTEST_SKIP() << "built without EXTRA_TRUSTED_CA_FILE";
    }
    // The "server" case is the control. It goes through the same steps and must reach the upgrade,
    // which shows that the other two are stopped by their certificates and not by the setup.
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"server", true}, {"dns-only", false}, {"outside", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRoomServer server(QStringLiteral("%1.pem").arg(QLatin1String(c.name)),
                                  QStringLiteral("%1.key").arg(QLatin1String(c.name)));
        // The seat is made by hand, so the room's socket is tested alone, without the matchmaking
        // request.
        ColyseusRoom room(schemas::game_state_type(),
                          SeatReservation{"game", "room1", "s", "p", {}});
        room.set_time_limits(WAIT_MS, WAIT_MS);
        QSignalSpy finished(&room, &ColyseusRoom::join_finished);
        bool upgraded = false;
        // The server closes the socket at once, so even the accepted case ends without a join.
        // join_finished therefore reports false in all three cases, and it is the upgraded flag
        // that tells them apart.
        server.on_connect = [&](QWebSocket& socket) {
            upgraded = true;
            socket.close();
        };
        room.open(server.url());
        ASSERT_TRUE(finished.wait(WAIT_MS));
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        // The signal's first argument says whether the join succeeded and the second holds the
        // error.
        const auto error = finished.at(0).at(1).value<RoomError>();
        // Our own socket closing decides when the join ends; let the server
        // see whatever reached it.
        QCoreApplication::processEvents();
        EXPECT_EQ(upgraded, c.accepted) << log_text(error).toStdString();
        // For "server" the list must not be empty, so both sides are false. For the other two it
        // must be empty, so both sides are true.
        EXPECT_EQ(server.request_urls.isEmpty(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(error.code, ErrorCode::CertificateRejected) << log_text(error).toStdString();
        }
    }
}

} // namespace
} // namespace room
