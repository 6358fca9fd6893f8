#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <expected>

namespace test_support {

// Starts Debian's redis-server for tests of server processes that share one:
// on 127.0.0.1 only, on a free port, without a password, with its working
// folder (it saves nothing) in a temporary folder of its own. It runs until
// stop() or the object goes; both end it by its PID.
class RedisServer {
public:
    static constexpr int START_TIMEOUT_MS = 10'000;

    RedisServer() = default;
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    // Starts it and waits until it accepts connections; a port taken by
    // someone else in the meantime is given up for another one.
    [[nodiscard]] std::expected<void, QString> start();
    // redis://127.0.0.1:<port>
    [[nodiscard]] QString url() const;
    [[nodiscard]] bool is_running() const { return _process.state() != QProcess::NotRunning; }
    // SIGTERM to its PID, then SIGKILL if it has not ended within 5 s.
    void stop();

private:
    [[nodiscard]] std::expected<void, QString> start_on(quint16 port);

    QTemporaryDir _data;
    QProcess _process;
    QByteArray _output;
    quint16 _port = 0;
};

} // namespace test_support
