// The room service against the development server: listing, create, join by
// id, messages both ways, state changes, the ends of a membership, and the
// failures a player can meet (unknown room, no server, untrusted server,
// garbage on a live room).
#include "room/colyseus/colyseus_client.h"
#include "room/colyseus/colyseus_room.h"
#include "room/colyseus/tls_configuration.h"
#include "room/room_holder.h"
#include "room/schemas/game_schemas.h"

#include "dev_server.h"
#include "event_wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSize>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gmock/gmock.h>

#include <functional>
#include <memory>

namespace room {
namespace {

using test_support::DevServer;
using testing::HasSubstr;

// An upper bound, not a fixed pause: a wait ends as soon as its condition holds, so a generous
// limit costs time only when something fails.
constexpr int WAIT_MS = 15'000;
const char* const PLAYER_ID = "0123456789abcdef";

// Runs the event loop until `done` holds or the time is up.
bool wait_until(const std::function<bool()>& done, int timeout_ms = WAIT_MS) {
    return test_support::wait_until(done, timeout_ms);
}

// Takes the operation over so that it stays alive while the event loop runs, then hands it back.
// EXPECT is used because ASSERT needs a void function; a timeout is therefore recorded but the
// caller still gets an unfinished result and has to check its state.
std::unique_ptr<PendingResult> completed(std::unique_ptr<PendingResult> result) {
    EXPECT_TRUE(wait_until([&] { return result->is_done(); })) << "the operation did not complete";
    return result;
}

// The tests read these values back from the room state and from the listing, so a change here has
// to be matched there: maxClients 4 comes back as humanCount and max_client_count, botCount 2 as
// botCount.
QVariantMap create_options(const QString& name) {
    return {{"mode", "custom"},
            {"roomName", name},
            {"maxClients", 4},
            {"botCount", 2},
            {"player_id", PLAYER_ID}};
}

// Each test gets its own server process object and its own client, so a test can count on finding
// only the rooms it made itself.
class RoomServiceE2e : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends only this function. The test body is then skipped by the
        // framework, but a derived SetUp that called this one carries on unless it asks
        // HasFatalFailure.
        const auto started = server.start();
        ASSERT_TRUE(started.has_value()) << started.error().toStdString();
        client = make_client(server.endpoint_url());
        ASSERT_NE(client, nullptr);
    }

    // Static because it uses nothing of the fixture: tests call it again to get a second,
    // independent player on the same server. It returns null after recording a failure.
    static std::shared_ptr<ColyseusClient> make_client(const QString& url) {
        auto made = ColyseusClient::make(url);
        EXPECT_TRUE(made.has_value());
        return made ? *made : nullptr;
    }

    // Creates a room and hands it back once joined.
    std::shared_ptr<Room> create(const QString& name = QStringLiteral("测试房间")) {
        // The default name is outside ASCII, so the comparison in CreatesARoomAndReadsItsState
        // also covers the text encoding on the way to the server and back.
        const auto result = completed(
            client->create_room(schemas::game_state_type(), "game", create_options(name)));
        // On failure the server's own log is printed next to the client's error text. The test
        // goes on from here with whatever joined_room() gives, which is why callers check for null
        // before they use the room.
        EXPECT_EQ(result->state(), PendingResult::State::Success)
            << result->error_text().toStdString() << "\n"
            << server.log().toStdString();
        return result->joined_room();
    }

    // Asks the server which messages it has recorded for the room. Tests call this repeatedly
    // inside wait_until; a request that fails yields an empty array and also marks the test as
    // failed, even if a later poll succeeds.
    QJsonArray received(const QString& room_id) {
        const auto answer = server.get_json("/__test/rooms/" + room_id + "/received");
        EXPECT_TRUE(answer.has_value()) << (answer ? "" : answer.error().toStdString());
        return answer ? answer->toArray() : QJsonArray();
    }

    // The ASSERT leaves only this helper, not the test that called it, so after a failed request
    // the test runs on with the failure recorded.
    void post(const QString& path, const QJsonObject& body) {
        const auto answer = server.post_json(path, body);
        ASSERT_TRUE(answer.has_value()) << answer.error().toStdString();
    }

    // Declared before the client so that it is destroyed after it: members go in reverse order,
    // and the server outlives the client that talks to it.
    DevServer server;
    std::shared_ptr<ColyseusClient> client;
};

TEST_F(RoomServiceE2e, ListsAnEmptyServer) {
    const auto result = completed(client->list_rooms("game"));
    ASSERT_EQ(result->state(), PendingResult::State::Success) << result->error_text().toStdString();
    // No rooms is a successful answer with an empty list, not a failed operation.
    EXPECT_TRUE(result->listings().isEmpty());
}

TEST_F(RoomServiceE2e, CreatesARoomAndReadsItsState) {
    const auto room = create();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->room_id().isEmpty());
    EXPECT_FALSE(room->session_id().isEmpty());
    ASSERT_NE(room->state(), nullptr);
    const StateRecord& state = *room->state();
    EXPECT_EQ(state.field("roomDisplayName").to_qstring(), "测试房间");
    EXPECT_EQ(state.field("phase").to_qstring(), "lobby");
    // Follows maxClients from create_options and not the players present: one player has joined,
    // yet the count is 4 and the seat list below has four entries.
    EXPECT_EQ(state.field("humanCount").to_number(), 4);
    EXPECT_EQ(state.field("botCount").to_number(), 2);
    EXPECT_EQ(state.field("hostSessionId").to_qstring(), room->session_id());
    const StateList* seats = state.field("humanSlotInfos").list();
    ASSERT_NE(seats, nullptr);
    EXPECT_EQ(seats->size(), 4U);
    EXPECT_TRUE(server.room_ids().contains(room->room_id()));
    // The token is reached through the concrete type. The cast is unchecked, so it relies on the
    // client handing out ColyseusRoom objects behind the Room pointer.
    EXPECT_FALSE(static_cast<ColyseusRoom&>(*room).reconnection_token().isEmpty());
}

TEST_F(RoomServiceE2e, ASecondClientListsTheRoomAndJoinsItById) {
    const auto first = create(QStringLiteral("房间甲"));
    ASSERT_NE(first, nullptr);

    const auto second_client = make_client(server.endpoint_url());
    const auto listing = completed(second_client->list_rooms("game"));
    ASSERT_EQ(listing->state(), PendingResult::State::Success);
    // The server belongs to this test alone, so the one entry must be the room made above.
    ASSERT_EQ(listing->listings().size(), 1);
    const RoomListing& entry = listing->listings()[0];
    EXPECT_EQ(entry.room_id, first->room_id());
    // The listing was taken before the second client joined, so it counts the creator only.
    EXPECT_EQ(entry.client_count, 1);
    EXPECT_EQ(entry.max_client_count, 4);
    EXPECT_EQ(entry.metadata.value("roomName").toString(), "房间甲");
    EXPECT_EQ(entry.metadata.value("botCount").toInt(), 2);
    EXPECT_EQ(entry.metadata.value("isPlaying").toBool(), false);

    // Joins under a player id other than PLAYER_ID, which the creator used, so the server sees two
    // different players.
    const auto joined = completed(second_client->join_by_id(
        schemas::game_state_type(), entry.room_id, {{"player_id", "fedcba9876543210"}}));
    ASSERT_EQ(joined->state(), PendingResult::State::Success) << joined->error_text().toStdString();
    const auto second = joined->joined_room();
    EXPECT_EQ(second->room_id(), first->room_id());
    EXPECT_NE(second->session_id(), first->session_id());
    ASSERT_NE(second->state(), nullptr);
    // Joining does not move the host role: the second player's copy of the state still names the
    // first player's session.
    EXPECT_EQ(second->state()->field("hostSessionId").to_qstring(), first->session_id());
    // The first member sees the second arrive.
    EXPECT_TRUE(wait_until([&] { return first->state()->field("clientCount").to_number() == 2; }));
}

TEST_F(RoomServiceE2e, CarriesMessagesBothWays) {
    const auto room = create();
    ASSERT_NE(room, nullptr);
    QList<std::pair<QString, QVariant>> messages;
    for (const QString type : {"assign", "note", "list", "bare"}) {
        // The type is captured by value because the loop variable ends with each round, while the
        // list is shared by all four handlers and so keeps the order of arrival.
        room->on_message(type, [&messages, type](const QVariant& payload) {
            messages.append({type, payload});
        });
    }
    // A control path of the development server that makes it send a message to one session, so the
    // test can drive the server's side of the conversation.
    const QString path = "/__test/rooms/" + room->room_id() + "/send";
    const QString session = room->session_id();
    post(
        path,
        {{"sessionId", session}, {"type", "assign"}, {"payload", QJsonObject{{"entityId", "e7"}}}});
    post(path, {{"sessionId", session}, {"type", "note"}, {"payload", 42}});
    post(path, {{"sessionId", session}, {"type", "list"}, {"payload", QJsonArray{"a", 1}}});
    post(path, {{"sessionId", session}, {"type", "bare"}});
    // The messages are checked by position below, which needs all four to be present and in the
    // order they were posted.
    ASSERT_TRUE(wait_until([&] { return messages.size() == 4; })) << messages.size();
    EXPECT_EQ(messages[0].first, "assign");
    EXPECT_EQ(messages[0].second.toMap().value("entityId").toString(), "e7");
    EXPECT_EQ(messages[1].second.toInt(), 42);
    EXPECT_EQ(messages[2].second.toList(), (QVariantList{QString("a"), qint64{1}}));
    // A message sent without a payload reaches its handler as an invalid QVariant, which tells it
    // apart from one that carries a value.
    EXPECT_FALSE(messages[3].second.isValid());

    room->send("ready");
    room->send("setNickname", {{"nickname", "小明"}});
    QJsonArray seen;
    // The sends have no answer to wait for, so the server's record is polled until both are in it.
    // The last answer stays in `seen` for the checks that follow.
    ASSERT_TRUE(wait_until([&] {
        seen = received(room->room_id());
        return seen.size() >= 2;
    }));
    EXPECT_EQ(seen[0].toObject().value("type").toString(), "ready");
    EXPECT_EQ(seen[0].toObject().value("sessionId").toString(), session);
    EXPECT_EQ(seen[1].toObject().value("type").toString(), "setNickname");
    EXPECT_EQ(seen[1].toObject().value("payload").toObject().value("nickname").toString(), "小明");
}

TEST_F(RoomServiceE2e, AServerChangeReachesTheNotificationsAndTheStateEvent) {
    const auto room = create();
    ASSERT_NE(room, nullptr);
    QStringList keys;
    QString phase_seen;
    // Keys join a field name and an operation with a colon. One request below is expected to
    // trigger all four.
    for (const QString key : {"phase:replace", "entities:add", "entities:change", "killFeed:add"}) {
        room->on_field(key, [&keys, key](const FieldChange&) { keys.append(key); });
    }
    // A handler sees the whole update applied, whatever order it came in.
    room->on_field("phase:replace", [&](const FieldChange&) {
        // The phase handler looks at a different field on purpose. With both changes applied it
        // records \"playing+e1\"; if it ran before the entity was in place it would record just
        // \"playing\".
        const StateMap* entities = room->state()->field("entities").map();
        phase_seen = room->state()->field("phase").to_qstring() +
                     (entities != nullptr && entities->contains("e1") ? "+e1" : "");
    });
    QSignalSpy state_changes(room.get(), &Room::state_changed);

    post("/__test/rooms/" + room->room_id() + "/state",
         {{"set", QJsonObject{{"phase", "playing"}}},
          {"entities", QJsonObject{{"e1", QJsonObject{{"publicNumber", "12"}, {"x", 1.5}}}}},
          {"killFeed", QJsonArray{"第一行"}}});
    // Only the phase key is waited for. The other three are checked straight afterwards, so they
    // have to arrive together with it.
    ASSERT_TRUE(wait_until([&] { return keys.contains("phase:replace"); }));
    EXPECT_GE(state_changes.size(), 1);
    // Order and repeats are left open: a key may be raised more than once, and further keys would
    // not fail the test.
    EXPECT_THAT(keys, testing::IsSupersetOf({QString("phase:replace"), QString("entities:add"),
                                             QString("entities:change"), QString("killFeed:add")}));
    EXPECT_EQ(phase_seen, "playing+e1");

    const StateRecord& state = *room->state();
    EXPECT_EQ(state.field("phase").to_qstring(), "playing");
    const StateRecord* entity = state.field("entities").map()->at(std::string_view("e1")).record();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->field("publicNumber").to_qstring(), "12");
    // 1.5 has an exact binary form, so the value is the same whether it travelled as a 32-bit or a
    // 64-bit number.
    EXPECT_FLOAT_EQ(static_cast<float>(entity->field("x").to_number()), 1.5F);
    EXPECT_EQ(state.field("killFeed").list()->at(0).to_qstring(), "第一行");
}

TEST_F(RoomServiceE2e, LeavingRaisesTheLeaveEvent) {
    RoomHolder holder;
    holder.room = create();
    ASSERT_NE(holder.room, nullptr);
    // A plain pointer, so that the holder keeps the test's only owning reference. A shared_ptr
    // here would keep the room alive past clear_room() and `destroyed` would never be set.
    Room* room = holder.room.get();
    // Copied now because the room no longer exists when the id is needed at the end.
    const QString room_id = room->room_id();
    int left = 0;
    bool destroyed = false;
    QObject::connect(room, &QObject::destroyed, [&] { destroyed = true; });
    // As the match screen does: the room is dropped from inside its own event.
    QObject::connect(room, &Room::left, [&] {
        ++left;
        holder.clear_room();
    });
    room->leave();
    // Waits for the destruction and not just for the event, which shows that dropping the last
    // reference inside the handler really ends the room. From here on `room` must not be used.
    ASSERT_TRUE(wait_until([&] { return destroyed; }));
    EXPECT_EQ(left, 1);
    // The room is gone from the server once its last member left.
    EXPECT_TRUE(wait_until([&] { return !server.room_ids().contains(room_id); }));
}

TEST_F(RoomServiceE2e, RefusesToSendWhatTheServerWouldCloseFor) {
    const auto room = create();
    ASSERT_NE(room, nullptr);
    QSignalSpy errors(room.get(), &Room::error_raised);
    QSignalSpy left(room.get(), &Room::left);
    // Two payloads that fail for different reasons: 5000 characters are too long for one message,
    // and a QSize value is refused for its type.
    room->send("setNickname", {{"nickname", QString(5000, QChar('x'))}});
    room->send("setNickname", {{"nickname", QVariant::fromValue(QSize(1, 1))}});
    // There is no wait before this check, so send() has to raise its errors before it returns.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0][0].value<RoomError>().code, ErrorCode::SendTooLarge);
    EXPECT_EQ(errors[1][0].value<RoomError>().code, ErrorCode::SendRefused);
    // The connection stays: a later message still arrives.
    room->send("ready");
    QJsonArray seen;
    ASSERT_TRUE(wait_until([&] {
        seen = received(room->room_id());
        return !seen.isEmpty();
    }));
    // Exactly one: messages on a connection keep their order, so a refused one that had slipped
    // out would have been recorded ahead of \"ready\".
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].toObject().value("type").toString(), "ready");
    EXPECT_TRUE(left.isEmpty());
}

TEST_F(RoomServiceE2e, TheServerEndingTheMembershipRaisesTheLeaveEvent) {
    const auto room = create();
    ASSERT_NE(room, nullptr);
    // Both spies are set before the request, because the event loop runs during it and an event
    // raised then would otherwise be missed.
    QSignalSpy left(room.get(), &Room::left);
    QSignalSpy errors(room.get(), &Room::error_raised);
    post("/__test/rooms/" + room->room_id() + "/kick",
         {{"sessionId", room->session_id()}, {"code", 4321}});
    // The close may already have come while the request was answered.
    ASSERT_TRUE(wait_until([&] { return !left.isEmpty(); }));
    EXPECT_EQ(left.size(), 1);
    // Being removed by the server is reported as leaving, not as an error as well.
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RoomServiceE2e, JoiningAnUnknownRoomFails) {
    const auto result = completed(
        client->join_by_id(schemas::game_state_type(), "noSuchId1", {{"player_id", PLAYER_ID}}));
    EXPECT_EQ(result->state(), PendingResult::State::Failed);
    // An unknown id fails at matchmaking, before any room is reached. A room that exists but turns
    // the player away gives JoinRefused instead, as a later test shows.
    EXPECT_EQ(result->error().code, ErrorCode::Matchmaking);
    EXPECT_EQ(result->error().server_code, 522);
    EXPECT_EQ(result->joined_room(), nullptr);
}

TEST_F(RoomServiceE2e, QuickMatchJoinsOrCreates) {
    const QVariantMap options{{"mode", "quick"}, {"player_id", PLAYER_ID}};
    const auto first =
        completed(client->join_or_create(schemas::game_state_type(), "game", options));
    ASSERT_EQ(first->state(), PendingResult::State::Success) << first->error_text().toStdString();
    const auto second_client = make_client(server.endpoint_url());
    const auto second = completed(
        second_client->join_or_create(schemas::game_state_type(), "game",
                                      {{"mode", "quick"}, {"player_id", "fedcba9876543210"}}));
    ASSERT_EQ(second->state(), PendingResult::State::Success) << second->error_text().toStdString();
    // Equal ids show that the second call joined the room the first one had created instead of
    // opening another.
    EXPECT_EQ(second->joined_room()->room_id(), first->joined_room()->room_id());
}

TEST_F(RoomServiceE2e, JoiningARoomWhoseMatchRunsFailsWithTheServersReason) {
    const auto room = create();
    ASSERT_NE(room, nullptr);
    // The request is answered before the join starts, so the room is already in its playing phase
    // when the second player asks to enter.
    post("/__test/rooms/" + room->room_id() + "/state",
         {{"set", QJsonObject{{"phase", "playing"}}}});
    const auto second_client = make_client(server.endpoint_url());
    const auto joined = completed(second_client->join_by_id(
        schemas::game_state_type(), room->room_id(), {{"player_id", "fedcba9876543210"}}));
    EXPECT_EQ(joined->state(), PendingResult::State::Failed);
    // The development server refuses in the room's join, with its own code.
    EXPECT_EQ(joined->error().code, ErrorCode::JoinRefused);
    EXPECT_EQ(joined->error().server_code, 4217);
    EXPECT_EQ(joined->joined_room(), nullptr);
}

TEST(RoomServiceFailures, AnUnreachableServerFailsWithAReason) {
    quint16 closed_port = 0;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of this block,
        // which leaves a port number where nothing is listening.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed_port = probe.serverPort();
    }
    auto client = ColyseusClient::make(QStringLiteral("wss://127.0.0.1:%1").arg(closed_port));
    ASSERT_TRUE(client.has_value());
    const auto listing = completed((*client)->list_rooms("game"));
    EXPECT_EQ(listing->state(), PendingResult::State::Failed);
    EXPECT_EQ(listing->error().code, ErrorCode::ServerUnreachable);
    // Creating a room is tried as well as listing, since both have to report the same cause.
    const auto created =
        completed((*client)->create_room(schemas::game_state_type(), "game", create_options("x")));
    EXPECT_EQ(created->state(), PendingResult::State::Failed);
    EXPECT_EQ(created->error().code, ErrorCode::ServerUnreachable);
}

TEST(RoomServiceFailures, AnUntrustedCertificateFailsWithItsReason) {
    DevServer untrusted(DevServer::Options{"untrusted.pem", "untrusted.key", 2, false});
    const auto started = untrusted.start();
    ASSERT_TRUE(started.has_value()) << started.error().toStdString();
    auto client = ColyseusClient::make(untrusted.endpoint_url());
    ASSERT_TRUE(client.has_value());
    const auto listing = completed((*client)->list_rooms("game"));
    EXPECT_EQ(listing->state(), PendingResult::State::Failed);
    EXPECT_EQ(listing->error().code, ErrorCode::CertificateRejected);
    // The expected words are taken from Qt at run time, so the check does not depend on a copy of
    // Qt's message text.
    EXPECT_THAT(
        listing->error().detail.toStdString(),
        HasSubstr(
            QSslError(QSslError::UnableToGetLocalIssuerCertificate).errorString().toStdString()));
    const auto created =
        completed((*client)->create_room(schemas::game_state_type(), "game", create_options("x")));
    EXPECT_EQ(created->state(), PendingResult::State::Failed);
    EXPECT_EQ(created->error().code, ErrorCode::CertificateRejected);
}

// The first frames a real server sends to a joining client.
struct JoinFrames {
    // Both frames are kept whole, including the leading byte that tells their kind: 0x0a here,
    // 0x0e for the full state. An empty array means not captured yet.
    QByteArray join_room;
    QByteArray full_state;
};

// Plays the client by hand: reserves a seat over HTTP, opens a bare socket with that seat, answers
// the first frame and keeps what the server sends. On failure it returns what it has so far, so
// the caller has to check both frames for being empty.
JoinFrames capture_join(DevServer& server) {
    JoinFrames frames;
    const auto seat = server.post_json("/matchmake/create/game",
                                       QJsonObject{{"mode", "custom"}, {"player_id", PLAYER_ID}});
    EXPECT_TRUE(seat.has_value()) << (seat ? "" : seat.error().toStdString());
    if (!seat) {
        return frames;
    }
    const QJsonObject reservation = seat->toObject();
    QWebSocket socket;
    socket.setSslConfiguration(room_tls_configuration());
    QObject::connect(&socket, &QWebSocket::binaryMessageReceived, &socket,
                     [&](const QByteArray& frame) {
                         // The empty checks keep the first frame of each kind; later ones are
                         // ignored.
                         if (frames.join_room.isEmpty() && frame.startsWith('\x0a')) {
                             frames.join_room = frame;
                             // The one-byte answer tells the server that the join frame was taken
                             // in. ReplayServer holds back the full state until it receives the
                             // same byte.
                             socket.sendBinaryMessage(QByteArray(1, '\x0a'));
                         } else if (frames.full_state.isEmpty() && frame.startsWith('\x0e')) {
                             frames.full_state = frame;
                         }
                     });
    socket.open(QUrl(QStringLiteral("%1/%2/%3?sessionId=%4")
                         .arg(server.endpoint_url(), reservation.value("processId").toString(),
                              reservation.value("roomId").toString(),
                              reservation.value("sessionId").toString())));
    // The handler above refers to locals of this function, which is sound because the loop that
    // runs it is run from here, before they go out of scope.
    EXPECT_TRUE(wait_until([&] { return !frames.full_state.isEmpty(); }));
    socket.close();
    return frames;
}

// A room socket over TLS that replays a real join, then sends what the test says.
class ReplayServer {
public:
    explicit ReplayServer(JoinFrames frames)
        : _frames(std::move(frames)), _server("replay", QWebSocketServer::SecureMode) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // The path is joined at compile time, so CLIENT_DEV_TLS_DIR has to be defined as a string
        // literal.
        tls.setLocalCertificateChain(
            QSslCertificate::fromPath(QStringLiteral(CLIENT_DEV_TLS_DIR "/server.pem")));
        QFile key(QStringLiteral(CLIENT_DEV_TLS_DIR "/server.key"));
        if (key.open(QIODevice::ReadOnly)) {
            tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
        }
        // This is the server's side of the connection: it asks the connecting client for no
        // certificate. The client's check of the server's certificate is a separate matter.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        _server.setSslConfiguration(tls);
        // The system picks the port, so url() can only give a usable address once this has run.
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QWebSocketServer::newConnection, &_server, [this] {
            _socket = _server.nextPendingConnection();
            // The server owns the socket and deletes it with itself; _socket only points at it. A
            // further connection would replace the pointer, so sends go to the latest one.
            _socket->setParent(&_server);
            QObject::connect(_socket, &QWebSocket::binaryMessageReceived, _socket,
                             [this](const QByteArray& frame) {
                                 // Other frames from the client get no reply at all, which
                                 // LeavingEndsEvenWhenTheServerNeverCloses depends on.
                                 if (frame == QByteArray(1, '\x0a')) {
                                     _socket->sendBinaryMessage(_frames.full_state);
                                 }
                             });
            _socket->sendBinaryMessage(_frames.join_room);
        });
    }

    // The path repeats the made-up reservation in ReplayedRoomE2e::SetUp: proc, room1 and s1.
    [[nodiscard]] QUrl url() const {
        return QUrl(
            QStringLiteral("wss://127.0.0.1:%1/proc/room1?sessionId=s1").arg(_server.serverPort()));
    }
    // Needs a connected client, since _socket is null until then. The fixture finishes the join
    // before a test body runs.
    void send(const QByteArray& frame) { _socket->sendBinaryMessage(frame); }
    void send_text(const QString& text) { _socket->sendTextMessage(text); }

private:
    JoinFrames _frames;
    QWebSocketServer _server;
    QWebSocket* _socket = nullptr;
};

// A room joined through a replay of a real server's first frames, so the
// test decides every byte that follows.
class ReplayedRoomE2e : public RoomServiceE2e {
protected:
    void SetUp() override {
        RoomServiceE2e::SetUp();
        // A fatal failure in the base SetUp only returned from that function, so it has to be
        // asked for here before the server is used.
        if (HasFatalFailure()) {
            return;
        }
        frames = capture_join(server);
        ASSERT_FALSE(frames.join_room.isEmpty());
        ASSERT_FALSE(frames.full_state.isEmpty());
        // The replay gets a copy; the fixture's own frames stay available for a test that sends
        // the full state again.
        replay = std::make_unique<ReplayServer>(frames);
        // Made directly with an invented reservation, because the replay offers a socket only and
        // no matchmaking to ask for a seat.
        room = Room::make<ColyseusRoom>(schemas::game_state_type(),
                                        SeatReservation{"game", "room1", "s1", "proc", {}});
        // Set up before open() so that the signal cannot be missed. Its arguments are whether the
        // join succeeded and, if not, the reason.
        QSignalSpy joined(room.get(), &ColyseusRoom::join_finished);
        room->open(replay->url());
        ASSERT_TRUE(joined.wait(WAIT_MS));
        ASSERT_TRUE(joined.at(0).at(0).toBool()) << joined.at(0).at(1).toString().toStdString();
        ASSERT_NE(room->state(), nullptr);
    }

    JoinFrames frames;
    std::unique_ptr<ReplayServer> replay;
    // Declared last and so destroyed first: the room goes before the replay it is connected to.
    std::shared_ptr<ColyseusRoom> room;
};

TEST_F(ReplayedRoomE2e, MalformedBytesRaiseTheErrorEventAndTheRoomGoesOn) {
    QSignalSpy errors(room.get(), &Room::error_raised);
    QSignalSpy left(room.get(), &Room::left);
    QList<QVariant> after;
    room->on_message("after", [&](const QVariant& payload) { after.append(payload); });
    // In msgpack, a1 78 is the one-letter string \"x\" and c1 is a byte the format never uses, so
    // the second frame has a type but no readable payload. In the third, cd promises a two-byte
    // number that does not follow. In the fifth, 09 announces nine bytes and one comes.
    const QList<QByteArray> garbage{
        QByteArray::fromHex("0d"),                      // message without a type
        QByteArray::fromHex("0da178c1"),                // payload that is not msgpack
        QByteArray::fromHex("0b cd"),                   // error frame cut short
        QByteArray::fromHex("0f ff ff ff ff ff 80 ff"), // patch of nonsense
        QByteArray::fromHex("0a 09 53"),                // a second, broken join frame
        QByteArray(),                                   // nothing at all
    };
    for (const QByteArray& frame : garbage) {
        replay->send(frame);
    }
    replay->send_text(QStringLiteral("not binary"));
    // A good message to finish with: a5 announces a five-byte string, \"after\", and 2a is the
    // number 42. As frames keep their order, its arrival means that everything sent before it has
    // been handled.
    replay->send(QByteArray::fromHex("0d a5") + "after" + QByteArray::fromHex("2a"));
    ASSERT_TRUE(wait_until([&] { return !after.isEmpty(); }));
    EXPECT_EQ(after.value(0).toInt(), 42);
    // One error per bad frame, each with the code of what was wrong.
    QList<ErrorCode> codes;
    for (const QList<QVariant>& error : errors) {
        codes.append(error.at(0).value<RoomError>().code);
    }
    // In the order sent: six binary frames, then the text frame. A frame that raised two errors,
    // or none, would break the comparison just as a wrong code would.
    const QList<ErrorCode> expected{ErrorCode::MalformedFrame, ErrorCode::MalformedMessage,
                                    ErrorCode::Truncated,      ErrorCode::MalformedValue,
                                    ErrorCode::Truncated,      ErrorCode::MalformedFrame,
                                    ErrorCode::TextFrame};
    EXPECT_EQ(codes, expected);
    EXPECT_TRUE(left.isEmpty());
    EXPECT_NE(room->state(), nullptr);
}

TEST_F(ReplayedRoomE2e, ServerErrorsAndAnotherFullStateReachTheirEvents) {
    QSignalSpy errors(room.get(), &Room::error_raised);
    QSignalSpy state_changes(room.get(), &Room::state_changed);
    // The server's own ERROR frame reaches the error event with its code.
    replay->send(QByteArray::fromHex("0b cd 87 13 b1") + "custom error text");
    ASSERT_TRUE(wait_until([&] { return !errors.isEmpty(); }));
    const auto error = errors[0][0].value<RoomError>();
    EXPECT_EQ(error.code, ErrorCode::ServerError);
    // After cd the number comes low byte first, so 87 13 reads as 0x1387, which is 4999. The b1
    // that follows announces the 17 bytes of the text.
    EXPECT_EQ(error.server_code, 4999);
    EXPECT_EQ(error.detail, "custom error text");
    // Another full state rebuilds the state and counts as an update.
    replay->send(frames.full_state);
    // The spy was created after the join, so the first full state is not counted and this signal
    // can only come from the one just sent.
    ASSERT_TRUE(wait_until([&] { return !state_changes.isEmpty(); }));
    ASSERT_NE(room->state(), nullptr);
    EXPECT_EQ(room->state()->field("phase").to_qstring(), "lobby");
    // Still just the server's own error: the repeated full state raised none.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(ReplayedRoomE2e, LeavingEndsEvenWhenTheServerNeverCloses) {
    QSignalSpy left(room.get(), &Room::left);
    // The join limit keeps its default and the second limit drops to 300 ms, far below WAIT_MS, so
    // the room has time to give up on the silent server before the test does.
    room->set_time_limits(ColyseusRoom::JOIN_TIMEOUT_MS, 300);
    room->leave();
    ASSERT_TRUE(wait_until([&] { return !left.isEmpty(); }));
    EXPECT_EQ(left.size(), 1);
}

} // namespace
} // namespace room
