#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <memory>

namespace room::test {

// A tiny HTTP/1.1 server on 127.0.0.1 that answers every request with one
// configured answer and records what it was asked. With TLS it serves the
// given certificate from .dev-tls/.
class FakeHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray content_type;
        QByteArray body;
    };

    FakeHttpServer();
    FakeHttpServer(const QString& certificate_file, const QString& key_file);
    ~FakeHttpServer() override;

    [[nodiscard]] bool is_listening() const { return _server->isListening(); }
    [[nodiscard]] quint16 port() const { return _server->serverPort(); }
    [[nodiscard]] const QList<Request>& requests() const { return _requests; }

    void set_answer(int status, QByteArray body);
    // A silent server records requests and never answers.
    void set_silent(bool silent) { _silent = silent; }
    // Connections the client closed (or aborted) so far.
    [[nodiscard]] int disconnections() const { return _disconnections; }

private:
    void listen();
    void serve(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> _server;
    QList<Request> _requests;
    int _status = 200;
    bool _silent = false;
    int _disconnections = 0;
    QByteArray _body;
};

} // namespace room::test
