/*
 * Accepts local connections, gathers each request until it is whole, records it and writes the
 * configured answer. Both constructors set up _server first and then call listen(), which passes
 * each waiting socket to serve(). From there everything happens in signal handlers, so the test
 * must run an event loop. Status, body and silence are read when a request completes, so a test
 * can change them between requests.
 */
#include "fake_http_server.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

namespace room::test {
namespace {

QString tls_file(const QString& name) {
    return QStringLiteral(CLIENT_DEV_TLS_DIR) + QLatin1Char('/') + name;
}

QByteArray reason_for(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    // Other statuses share one phrase, so 503 goes out as "503 Status".
    default:
        return "Status";
    }
}

} // namespace

FakeHttpServer::FakeHttpServer() : _server(std::make_unique<QTcpServer>()) {
    listen();
}

FakeHttpServer::FakeHttpServer(const QString& certificate_file, const QString& key_file) {
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(QSslCertificate::fromPath(tls_file(certificate_file)));
    QFile key(tls_file(key_file));
    if (key.open(QIODevice::ReadOnly)) {
        tls.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    }
    // The server asks for no client certificate; the client's own check of this server is not
    // affected.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(tls);
    // QSslServer is a QTcpServer, so listen() and serve() work the same with or without TLS.
    _server = std::move(server);
    listen();
}

FakeHttpServer::~FakeHttpServer() = default;

void FakeHttpServer::set_answer(int status, QByteArray body) {
    _status = status;
    _body = std::move(body);
}

void FakeHttpServer::listen() {
    connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = _server->nextPendingConnection()) {
            serve(socket);
        }
    });
    // Port 0 lets the system pick a free port, which port() then reports.
    _server->listen(QHostAddress::LocalHost, 0);
}

void FakeHttpServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    // One buffer for each connection, kept alive by the readyRead handler that captures it.
    auto buffer = std::make_shared<QByteArray>();
    // Counts every connection that ends, including one that ends after this server has answered
    // and hung up.
    connect(socket, &QTcpSocket::disconnected, this, [this] { ++_disconnections; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype header_end = buffer->indexOf("\r\n\r\n");
        // The blank line that ends the headers has not come yet; the next readyRead tries again
        // with more bytes.
        if (header_end < 0) {
            return;
        }
        const QList<QByteArray> lines = buffer->left(header_end).split('\n');
        Request request;
        // Splitting at '\n' leaves a '\r' that trimmed() removes, and value() gives an empty array
        // where a part is missing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype content_length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                content_length = value.toLongLong();
            } else if (name == "content-type") {
                request.content_type = value;
            }
        }
        // The 4 is the length of the separator: with headers of 50 bytes and a body of 10, 64
        // bytes are needed. Returning before the append keeps a request that arrives in pieces
        // from being recorded twice.
        if (buffer->size() < header_end + 4 + content_length) {
            return;
        }
        request.body = buffer->mid(header_end + 4, content_length);
        buffer->clear();
        _requests.append(request);
        // The request is already recorded and the connection stays open, so the client is left
        // waiting.
        if (_silent) {
            return;
        }
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(_status) + ' ' + reason_for(_status) +
                            "\r\nContent-Type: application/json\r\nContent-Length: " +
                            QByteArray::number(_body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(answer + _body);
        // Qt sends the bytes still waiting to be written before it closes the socket.
        socket->disconnectFromHost();
    });
}

} // namespace room::test
