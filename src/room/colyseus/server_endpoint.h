#pragma once

#include "room/error/room_error.h"

#include "room/colyseus/seat_reservation.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>

namespace room {

// The game server's endpoint: ws:// or wss:// (http:// and https:// name the
// same server), a host, an optional port and an optional path prefix. The
// matchmaking URLs use the HTTP form, room sockets the WebSocket form.
class ServerEndpoint {
public:
    [[nodiscard]] static std::expected<ServerEndpoint, RoomError> from_url(const QString& url);

    // The URL as it was given.
    [[nodiscard]] const QString& text() const { return _text; }
    [[nodiscard]] bool is_secure() const { return _secure; }
    // <http(s) endpoint>/<segment>/<segment>..., each segment percent-encoded.
    [[nodiscard]] QUrl http_url(const QStringList& segments) const;
    // The socket that claims a seat: /<processId>/<roomId>?sessionId=<id>.
    [[nodiscard]] QUrl socket_url(const SeatReservation& seat) const;

private:
    ServerEndpoint() = default;
    [[nodiscard]] static QString encoded_path(const QString& prefix, const QStringList& segments);

    QString _text;
    bool _secure = true;
    // Scheme-less parts of the endpoint: host, port, path prefix (no trailing '/').
    QString _host;
    int _port = -1;
    QString _prefix;
};

} // namespace room
