#pragma once

#include <QString>

#include <functional>

class QObject;
class QSslCertificate;
class QWebSocket;

namespace room {

// Whether a server certificate names `host` the way browsers require
// (RFC 6125): when it carries subject alternative names, the host must be one
// of them, an IP address only among the IP entries, a name only among the DNS
// entries, where "*" may stand for the whole left-most label. The common name
// then counts for nothing, although Qt still accepts it. A certificate without
// alternative names is left to Qt's own check.
[[nodiscard]] bool alternative_names_allow(const QSslCertificate& certificate, const QString& host);

// The log detail of a certificate refused for that reason.
[[nodiscard]] QString host_not_named_text(const QString& host);

// Call right after socket.open(): once the TLS handshake of that connection
// completes, a certificate that does not name `host` aborts it before the
// upgrade request leaves, after `refused` got the log detail (while
// `context` lives).
void refuse_unless_host_named(QWebSocket& socket, const QString& host, QObject* context,
                              std::function<void(const QString& detail)> refused);

} // namespace room
