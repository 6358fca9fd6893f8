/*
 * Turns each room request into a PendingResult that the caller owns and that completes after the
 * call has returned. Listing takes one GET. Creating, joining and rejoining share matchmake(),
 * which reserves a seat by POST, builds the socket URL from that seat and opens a ColyseusRoom on
 * it. A JoinAttempt then carries the room's outcome back to the result. Failures at any step, from
 * the HTTP exchange to the room's join, arrive through the same result.
 */
#include "room/colyseus/colyseus_client.h"

#include "room/colyseus/colyseus_room.h"
#include "room/colyseus/http_exchange.h"
#include "room/colyseus/matchmake_answer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace room {
namespace {

// Runs the socket part of one join for its pending result (its parent):
// deleting the result drops the half-joined room and closes its socket.
class JoinAttempt : public QObject {
public:
    JoinAttempt(std::shared_ptr<ColyseusRoom> room, PendingResult* result)
        : QObject(result), _room(std::move(room)), _result(result) {
        // The attempt is the context of the connection, so once it is deleted along with its
        // result, a late join_finished reaches nobody.
        connect(_room.get(), &ColyseusRoom::join_finished, this,
                [this](bool joined, const RoomError& error) { complete(joined, error); });
    }

    void start(const QUrl& socket_url) { _room->open(socket_url); }

private:
    void complete(bool joined, const RoomError& error) {
        // The result's handlers may delete the result and with it this attempt.
        std::shared_ptr<ColyseusRoom> room = std::move(_room);
        PendingResult* result = _result;
        // Scheduled before the result is completed, because members may not be touched afterwards.
        // The deletion waits for the event loop, since the room is still emitting join_finished to
        // this object.
        deleteLater();
        if (joined) {
            result->succeed_with_room(std::move(room));
        } else {
            result->fail(error);
        }
    }

    // Keeps the room alive while it joins; on success this share moves on to the result.
    std::shared_ptr<ColyseusRoom> _room;
    PendingResult* _result;
};

// Completes a result from the event loop, never inside the call that made it.
void fail_later(PendingResult* result, const RoomError& error) {
    // The result is the context object, so if it is deleted before the event loop gets here, the
    // queued call is dropped and the captured pointer is not used.
    QMetaObject::invokeMethod(
        result, [result, error] { result->fail(error); }, Qt::QueuedConnection);
}

} // namespace

std::expected<std::shared_ptr<ColyseusClient>, RoomError>
ColyseusClient::make(const QString& endpoint_url) {
    auto endpoint = ServerEndpoint::from_url(endpoint_url);
    if (!endpoint) {
        return std::unexpected(endpoint.error());
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<ColyseusClient>(new ColyseusClient(std::move(*endpoint)));
}

ColyseusClient::ColyseusClient(ServerEndpoint endpoint) : _endpoint(std::move(endpoint)) {}

std::unique_ptr<PendingResult> ColyseusClient::list_rooms(const QString& room_type) {
    auto owned = std::make_unique<PendingResult>();
    PendingResult* result = owned.get();
    HttpExchange::get(
        _network, _endpoint.http_url({QStringLiteral("matchmake"), room_type}), result,
        [result](std::expected<HttpAnswer, RoomError> answer) {
            if (!answer) {
                result->fail(answer.error());
                return;
            }
            // An exchange that worked can still carry a refusal or an unreadable body; status and
            // body are judged together here.
            auto listings = read_room_listing(answer->status, answer->body);
            if (!listings) {
                result->fail(listings.error());
                return;
            }
            result->succeed_with_listings(std::move(listings->entries), listings->left_out);
        },
        _request_timeout_ms);
    return owned;
}

std::unique_ptr<PendingResult> ColyseusClient::create_room(const RecordType& root_type,
                                                           const QString& room_type,
                                                           const QVariantMap& options) {
    return matchmake(&root_type, QStringLiteral("create"), room_type, options);
}

std::unique_ptr<PendingResult> ColyseusClient::join_by_id(const RecordType& root_type,
                                                          const QString& room_id,
                                                          const QVariantMap& options) {
    return matchmake(&root_type, QStringLiteral("joinById"), room_id, options);
}

std::unique_ptr<PendingResult> ColyseusClient::join_or_create(const RecordType& root_type,
                                                              const QString& room_type,
                                                              const QVariantMap& options) {
    return matchmake(&root_type, QStringLiteral("joinOrCreate"), room_type, options);
}

// Asks the same route as rejoin(), but the null root type ends the work at the reservation:
// success means that the server answered with a seat, and no socket is opened.
std::unique_ptr<PendingResult> ColyseusClient::check_seat_kept(const QString& room_id,
                                                               const QString& reconnection_token) {
    return matchmake(nullptr, QStringLiteral("reconnect"), room_id,
                     {{QStringLiteral("reconnectionToken"), reconnection_token}},
                     reconnection_token);
}

// The token is used twice: in the POST body for the matchmaker, and later in the socket URL for
// the room itself.
std::unique_ptr<PendingResult> ColyseusClient::rejoin(const RecordType& root_type,
                                                      const QString& room_id,
                                                      const QString& reconnection_token) {
    return matchmake(&root_type, QStringLiteral("reconnect"), room_id,
                     {{QStringLiteral("reconnectionToken"), reconnection_token}},
                     reconnection_token);
}

std::unique_ptr<PendingResult> ColyseusClient::matchmake(const RecordType* root_type,
                                                         const QString& method,
                                                         const QString& argument,
                                                         const QVariantMap& options,
                                                         const QString& reconnection_token) {
    auto owned = std::make_unique<PendingResult>();
    PendingResult* result = owned.get();
    if (argument.isEmpty()) {
        // The caller gets the result back first and can connect to it before the queued failure
        // arrives.
        fail_later(result,
                   make_error(ErrorCode::NoRoomGiven, QStringLiteral("no room type or id")));
        return owned;
    }
    const QByteArray body =
        QJsonDocument(QJsonObject::fromVariantMap(options)).toJson(QJsonDocument::Compact);
    const QUrl url = _endpoint.http_url({QStringLiteral("matchmake"), method, argument});
    // Copied into the callback, which therefore never touches this client. The root type is
    // captured as a bare pointer and read only when the answer comes, so it must outlive the
    // request.
    const ServerEndpoint endpoint = _endpoint;
    HttpExchange::post_json(
        _network, url, body, result,
        [result, endpoint, root_type,
         reconnection_token](std::expected<HttpAnswer, RoomError> answer) {
            if (!answer) {
                result->fail(answer.error());
                return;
            }
            auto seat = read_seat_reservation(answer->status, answer->body);
            if (!seat) {
                result->fail(seat.error());
                return;
            }
            if (root_type == nullptr) {
                result->succeed();
                return;
            }
            QUrl socket_url = endpoint.socket_url(*seat);
            if (!reconnection_token.isEmpty()) {
                // Starts from the query that the seat's URL already has, so its items are kept.
                // The token is encoded by hand because QUrlQuery leaves a plus sign as it is, and
                // a server may read that as a space: "a+b" goes out as "a%2Bb".
                QUrlQuery query(socket_url);
                query.addQueryItem(
                    QStringLiteral("reconnectionToken"),
                    QString::fromLatin1(QUrl::toPercentEncoding(reconnection_token)));
                socket_url.setQuery(query);
            }
            // The attempt connects to the room in its constructor, before start() opens the
            // socket, so no outcome can be missed.
            auto* attempt = new JoinAttempt(Room::make<ColyseusRoom>(*root_type, *seat), result);
            attempt->start(socket_url);
        },
        _request_timeout_ms);
    return owned;
}

} // namespace room
