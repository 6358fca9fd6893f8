#pragma once

#include "room/error/room_error.h"

#include <QList>
#include <QString>

#include <optional>

class QSslError;

namespace room {

// What one room connection reported going wrong, gathered as it happens,
// and the error that explains its end before the join completed. A new
// connection (the join, each reconnection attempt) starts with a new one.
struct ConnectionTrouble {
    // The close code of a connection that ended without a close frame.
    static constexpr int CLOSE_ABNORMAL = 1006;

    // Why TLS refused the server, when it did.
    QString tls_errors;
    QString socket_error;
    // The server's ERROR before the join completed.
    std::optional<RoomError> join_error;
    // A close frame came from the server before the connection ended.
    bool close_frame_received = false;

    void record_tls_errors(const QList<QSslError>& errors);
    // The close code as the protocol means it, from QWebSocket::closeCode()
    // and closeReason(): 1006 when the connection ended without a close
    // frame, whatever Qt reports then.
    [[nodiscard]] int close_code(int qt_code, const QString& qt_reason) const;
    // Why the connection ended before the join completed. `upgraded`: the
    // socket had opened, so the server answered.
    [[nodiscard]] RoomError failure(bool upgraded, int qt_code, const QString& qt_reason) const;
};

} // namespace room
