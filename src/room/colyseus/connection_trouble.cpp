/*
 * Reduces what one connection recorded to a single close code or RoomError. failure() tests the
 * causes from the most specific to the vaguest and takes its code from close_code() once the
 * socket had opened.
 */
#include "room/colyseus/connection_trouble.h"

#include "room/colyseus/received_close_code.h"
#include "room/colyseus/refused_upgrade.h"

#include <QSslError>
#include <QStringList>

namespace room {

void ConnectionTrouble::record_tls_errors(const QList<QSslError>& errors) {
    QStringList texts;
    for (const QSslError& error : errors) {
        texts.append(error.errorString());
    }
    // Replaces any earlier text; an empty list leaves it empty, which failure() takes as no TLS
    // refusal.
    tls_errors = texts.join(QStringLiteral("; "));
}

int ConnectionTrouble::close_code(int qt_code, const QString& qt_reason) const {
    // Qt's code is ignored here: a qt_code of 1000 without a close frame still gives 1006.
    if (!close_frame_received) {
        return CLOSE_ABNORMAL;
    }
    return ReceivedCloseCode::from(qt_code, qt_reason);
}

RoomError ConnectionTrouble::failure(bool upgraded, int qt_code, const QString& qt_reason) const {
    // Tested first because a failed handshake never upgrades and would otherwise end as
    // ServerUnreachable below.
    if (!tls_errors.isEmpty()) {
        return make_error(ErrorCode::CertificateRejected, tls_errors);
    }
    // Must precede the upgraded test, or the server's own error would be reported as a mere
    // ConnectionClosed.
    if (join_error) {
        return *join_error;
    }
    if (upgraded) {
        return make_error(ErrorCode::ConnectionClosed,
                          QStringLiteral("closed before the join: %1").arg(qt_reason),
                          close_code(qt_code, qt_reason));
    }
    // A server that refused the upgrade with an HTTP status did answer.
    if (const std::optional<int> status = RefusedUpgrade::status_from(socket_error)) {
        return make_error(ErrorCode::HttpStatus,
                          QStringLiteral("the socket upgrade was refused: %1").arg(socket_error),
                          *status);
    }
    return make_error(ErrorCode::ServerUnreachable,
                      socket_error.isEmpty() ? QStringLiteral("closed") : socket_error);
}

} // namespace room
