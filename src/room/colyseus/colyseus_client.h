#pragma once

#include "room/colyseus/http_exchange.h"
#include "room/colyseus/server_endpoint.h"
#include "room/room_client.h"

#include <QNetworkAccessManager>
#include <QString>

#include <expected>
#include <memory>

namespace room {

// The room service of a Colyseus 0.17 game server: the listing over
// GET <endpoint>/matchmake/<type>, create and join over the matchmaker's
// POST routes, then a ColyseusRoom over the room's WebSocket.
class ColyseusClient final : public RoomClient {
    Q_OBJECT
public:
    // endpoint_url: ws://, wss:// (or the http(s) form of the same server).
    [[nodiscard]] static std::expected<std::shared_ptr<ColyseusClient>, RoomError>
    make(const QString& endpoint_url);

    [[nodiscard]] QString endpoint() const override { return _endpoint.text(); }
    // The time limit of each HTTP exchange (HttpExchange::TIMEOUT_MS unless
    // set; tests use a short one).
    void set_request_timeout_ms(int timeout_ms) { _request_timeout_ms = timeout_ms; }

    [[nodiscard]] std::unique_ptr<PendingResult> list_rooms(const QString& room_type) override;
    [[nodiscard]] std::unique_ptr<PendingResult> create_room(const RecordType& root_type,
                                                             const QString& room_type,
                                                             const QVariantMap& options) override;
    [[nodiscard]] std::unique_ptr<PendingResult> join_by_id(const RecordType& root_type,
                                                            const QString& room_id,
                                                            const QVariantMap& options) override;
    [[nodiscard]] std::unique_ptr<PendingResult>
    join_or_create(const RecordType& root_type, const QString& room_type,
                   const QVariantMap& options) override;

    [[nodiscard]] std::unique_ptr<PendingResult>
    check_seat_kept(const QString& room_id, const QString& reconnection_token) override;
    [[nodiscard]] std::unique_ptr<PendingResult> rejoin(const RecordType& root_type,
                                                        const QString& room_id,
                                                        const QString& reconnection_token) override;

private:
    explicit ColyseusClient(ServerEndpoint endpoint);

    // Reserves a seat with POST /matchmake/<method>/<argument>, then joins.
    // With a reconnection token the socket claims the kept seat with it. A
    // null root type only asks for the seat and joins nothing.
    std::unique_ptr<PendingResult> matchmake(const RecordType* root_type, const QString& method,
                                             const QString& argument, const QVariantMap& options,
                                             const QString& reconnection_token = {});

    ServerEndpoint _endpoint;
    QNetworkAccessManager _network;
    int _request_timeout_ms = HttpExchange::TIMEOUT_MS;
};

} // namespace room
