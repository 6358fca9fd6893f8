#pragma once

#include <QString>

#include <optional>

namespace room {

// The HTTP status with which a server refused a WebSocket upgrade, as far as
// QWebSocket lets it be known. Qt 6.4 reports every refused upgrade as a
// refused connection and keeps the status only in its error text: a 400 as
// "Unknown error condition encountered" (or, when the server names the
// protocol versions it takes, as a version it does not support), any other
// status as "Unhandled http status code: N (reason)". A server that answers
// with a status did answer, which the player must not read as a server that
// cannot be reached.
class RefusedUpgrade {
public:
    // The status from QWebSocket::errorString(), or none when the text is
    // not one of Qt's refused upgrades (for Qt's translation of its texts,
    // as Qt translates them).
    [[nodiscard]] static std::optional<int> status_from(const QString& qt_error);
};

} // namespace room
