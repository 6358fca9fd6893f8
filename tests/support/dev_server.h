#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <expected>

namespace test_support {

// A loopback port that nothing listens on at the moment of the call, for a
// process that must be told its port before it starts. Another process may
// take it in between, so a start on it can fail and need a new port.
[[nodiscard]] quint16 free_loopback_port();

// Starts the development game server (server/dist/main.js) on 127.0.0.1 with
// a free port and the generated TLS files, for tests that talk to a real
// server. It runs until the object goes; the destructor ends it by its PID.
// The control channel helpers block with bounded timeouts.
class DevServer {
public:
    struct Options {
        // Certificate and key file names inside .dev-tls/.
        QString certificate = QStringLiteral("server.pem");
        QString key = QStringLiteral("server.key");
        quint32 seed = 1;
        bool test_control = true;
        // 0 lets the server pick a free one.
        quint16 port = 0;
        // More command line options, e.g. {"--reconnect-window", "5"}.
        QStringList extra_arguments;
    };

    static constexpr int START_TIMEOUT_MS = 30'000;
    static constexpr int REQUEST_TIMEOUT_MS = 10'000;

    DevServer();
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Starts the server and waits for its "LISTENING <port>" line.
    [[nodiscard]] std::expected<void, QString> start();
    // Whether the server process still runs.
    [[nodiscard]] bool is_running() const { return _process.state() != QProcess::NotRunning; }

    [[nodiscard]] quint16 port() const { return _port; }
    // The server process's id, for tests that freeze it (SIGSTOP) or kill it.
    [[nodiscard]] qint64 pid() const { return _process.processId(); }
    // Ends the server at once (SIGKILL to our child), as a crash would.
    void kill_now();
    // wss://127.0.0.1:<port>, the endpoint for a room client.
    [[nodiscard]] QString endpoint_url() const;
    // https://127.0.0.1:<port>
    [[nodiscard]] QString https_url() const;
    // What the server wrote on stderr so far, for failure messages.
    [[nodiscard]] QString log();

    // The control channel (and any other route): JSON in, JSON out. A status
    // other than 2xx is an error carrying the status and the body.
    [[nodiscard]] std::expected<QJsonValue, QString> get_json(const QString& path);
    [[nodiscard]] std::expected<QJsonValue, QString> post_json(const QString& path,
                                                               const QJsonValue& body);

    // Ids of the live rooms (GET /__test/rooms); empty on error.
    [[nodiscard]] QStringList room_ids();
    // The messages of one type that one session sent to the room at
    // room_path ("/__test/rooms/<id>"), as the server recorded them.
    [[nodiscard]] std::expected<QJsonArray, QString>
    received(const QString& room_path, const QString& session_id, const QString& type);

private:
    [[nodiscard]] std::expected<QJsonValue, QString>
    request(const QByteArray& verb, const QString& path, const QByteArray& body);

    Options _options;
    QProcess _process;
    QNetworkAccessManager _network;
    QSslConfiguration _tls;
    QByteArray _stderr;
    quint16 _port = 0;
};

} // namespace test_support
