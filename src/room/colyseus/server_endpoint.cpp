/*
 * Parses the endpoint once and builds the matchmaking and socket URLs from the stored parts.
 * from_url checks the text and strips trailing slashes from the prefix, on which encoded_path
 * relies when it puts a slash before each segment. Paths are kept percent-encoded throughout and
 * set in TolerantMode, since the default mode would encode their percent signs again.
 */
#include "room/colyseus/server_endpoint.h"

#include <QUrlQuery>

namespace room {

std::expected<ServerEndpoint, RoomError> ServerEndpoint::from_url(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    // The host test catches text that parses but is no endpoint: "localhost:2567" is read as the
    // scheme "localhost" with a path.
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        return std::unexpected(
            make_error(ErrorCode::InvalidEndpoint, QStringLiteral("not a valid URL: %1").arg(url)));
    }
    const QString scheme = parsed.scheme().toLower();
    ServerEndpoint endpoint;
    if (scheme == QLatin1String("wss") || scheme == QLatin1String("https")) {
        endpoint._secure = true;
    } else if (scheme == QLatin1String("ws") || scheme == QLatin1String("http")) {
        endpoint._secure = false;
    } else {
        return std::unexpected(make_error(
            ErrorCode::InvalidEndpoint, QStringLiteral("not a ws:// or wss:// URL: %1").arg(url)));
    }
    endpoint._text = url;
    endpoint._host = parsed.host(QUrl::FullyEncoded);
    // This is -1 when the URL names no port, and setPort(-1) later leaves the port out.
    endpoint._port = parsed.port();
    endpoint._prefix = parsed.path(QUrl::FullyEncoded);
    // "/game//" becomes "/game" and "/" becomes empty, so no double slash arises when segments are
    // added.
    while (endpoint._prefix.endsWith(QLatin1Char('/'))) {
        endpoint._prefix.chop(1);
    }
    return endpoint;
}

QString ServerEndpoint::encoded_path(const QString& prefix, const QStringList& segments) {
    QString path = prefix;
    for (const QString& segment : segments) {
        // A slash inside a segment must not split it: "/game" with "a/b" and "c" gives
        // "/game/a%2Fb/c".
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    }
    return path;
}

QUrl ServerEndpoint::http_url(const QStringList& segments) const {
    QUrl url;
    url.setScheme(_secure ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(_host, QUrl::TolerantMode);
    url.setPort(_port);
    url.setPath(encoded_path(_prefix, segments), QUrl::TolerantMode);
    return url;
}

QUrl ServerEndpoint::socket_url(const SeatReservation& seat) const {
    // The scheme follows the endpoint for a public address too, so a secure endpoint keeps its
    // room sockets on wss.
    const QString scheme = _secure ? QStringLiteral("wss") : QStringLiteral("ws");
    QUrl url;
    if (!seat.public_address.isEmpty()) {
        // The room lives behind another address; it may carry its own prefix.
        url = QUrl(scheme + QStringLiteral("://") + seat.public_address, QUrl::TolerantMode);
        QString prefix = url.path(QUrl::FullyEncoded);
        while (prefix.endsWith(QLatin1Char('/'))) {
            prefix.chop(1);
        }
        url.setPath(encoded_path(prefix, {seat.process_id, seat.room_id}), QUrl::TolerantMode);
    } else {
        url.setScheme(scheme);
        url.setHost(_host, QUrl::TolerantMode);
        url.setPort(_port);
        url.setPath(encoded_path(_prefix, {seat.process_id, seat.room_id}), QUrl::TolerantMode);
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("sessionId"),
                       QString::fromLatin1(QUrl::toPercentEncoding(seat.session_id)));
    // Replaces the whole query, including one that came with the public address.
    url.setQuery(query);
    return url;
}

} // namespace room
