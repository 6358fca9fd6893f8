/*
 * Runs a local WebSocket server whose behaviour a test supplies as callbacks, and records what
 * clients do. The constructor starts listening, and each new connection has its URL noted and its
 * signals hooked up before on_connect runs. Everything after that is driven by Qt signals, so the
 * test has to let the event loop run before it looks at the records.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>

namespace room::test {

// A WebSocket peer on 127.0.0.1 that plays a scripted server side of the
// join: `on_connect` runs for the client's socket, `on_message` for each
// binary frame the client sends.
class ScriptedRoomServer {
public:
    std::function<void(QWebSocket&)> on_connect;
    // Either callback may stay empty. They are looked up when the event arrives, so they can be
    // set after construction but before the client connects.
    std::function<void(QWebSocket&, const QByteArray&)> on_message;

    ScriptedRoomServer() : ScriptedRoomServer(QWebSocketServer::NonSecureMode) {}

    // Over TLS with one of the development TLS files (e.g. "server.pem").
    ScriptedRoomServer(const QString& certificate_file, const QString& key_file)
        : ScriptedRoomServer(QWebSocketServer::SecureMode) {
        use_certificate(certificate_file, key_file);
    }

    // The certificate that connections from now on are served with (a
    // secure server only).
    void use_certificate(const QString& certificate_file, const QString& key_file) {
        const QString dir = QStringLiteral(CLIENT_DEV_TLS_DIR "/");
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(QSslCertificate::fromPath(dir + certificate_file));
        QFile key(dir + key_file);
        if (key.open(QIODevice::ReadOnly)) {
            // The key is read as RSA in PEM form, the default encoding of QSslKey.
            tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
        }
        // The server asks clients for no certificate; how the client checks this server is
        // unaffected.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        _server.setSslConfiguration(tls);
        _secure = true;
    }

    explicit ScriptedRoomServer(QWebSocketServer::SslMode mode) : _server("scripted", mode) {
        // Port 0 lets the system pick a free port, which url() and port() then report.
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QWebSocketServer::newConnection, &_server, [this] {
            QWebSocket* socket = _server.nextPendingConnection();
            socket->setParent(&_server);
            request_urls.append(socket->requestUrl());
            QObject::connect(socket, &QWebSocket::disconnected, socket,
                             [this] { ++disconnections; });
            QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                             [this, socket](const QByteArray& frame) {
                                 // Stored before the callback runs, so on_message already finds
                                 // this frame in the list.
                                 received.append(frame);
                                 if (on_message) {
                                     on_message(*socket, frame);
                                 }
                             });
            if (on_connect) {
                on_connect(*socket);
            }
        });
    }

    [[nodiscard]] QUrl url() const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/proc/room1?sessionId=sess1")
                        .arg(_secure ? QStringLiteral("wss") : QStringLiteral("ws"))
                        .arg(_server.serverPort()));
    }

    // For tests that build their own address, such as a seat reservation, instead of using the
    // fixed path of url().
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }

    QList<QByteArray> received;
    QList<QUrl> request_urls;
    int disconnections = 0;

private:
    // Declared after the callbacks and records, so it is destroyed before them, and a handler that
    // fires during teardown still finds them alive.
    QWebSocketServer _server;
    bool _secure = false;
};

} // namespace room::test
