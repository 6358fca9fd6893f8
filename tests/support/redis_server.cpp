/*
 * Runs a redis-server child process for a test and reports readiness by watching its output.
 * start() tries up to three ports through start_on(), which launches the process and reads until
 * the ready message, the deadline or the end of the process. url() is meaningful only after a
 * successful start, because the port is stored at that point.
 */
#include "redis_server.h"

#include "dev_server.h"

#include <QDeadlineTimer>

namespace test_support {

RedisServer::~RedisServer() {
    stop();
}

std::expected<void, QString> RedisServer::start() {
    if (!_data.isValid()) {
        return std::unexpected(QStringLiteral("no temporary folder for Redis"));
    }
    QString failures;
    // A port can be taken between finding it free and Redis binding it, so each attempt asks for a
    // new one. The errors of all attempts are collected, one after another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const quint16 port = free_loopback_port();
        if (port == 0) {
            return std::unexpected(QStringLiteral("no free loopback port"));
        }
        auto started = start_on(port);
        if (started) {
            return {};
        }
        failures += started.error() + QLatin1Char('\n');
    }
    return std::unexpected(failures);
}

std::expected<void, QString> RedisServer::start_on(quint16 port) {
    // Output of an earlier attempt could still hold the ready message and pass for this one's.
    _output.clear();
    _process.setProgram(QStringLiteral("redis-server"));
    // Everything on the command line, so that no configuration file of the
    // machine's own Redis applies.
    _process.setArguments(
        {QStringLiteral("--port"), QString::number(port), QStringLiteral("--bind"),
         QStringLiteral("127.0.0.1"), QStringLiteral("--protected-mode"), QStringLiteral("yes"),
         QStringLiteral("--dir"), _data.path(), QStringLiteral("--save"), QString(),
         QStringLiteral("--appendonly"), QStringLiteral("no"), QStringLiteral("--daemonize"),
         QStringLiteral("no"), QStringLiteral("--logfile"), QString()});
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.start();
    if (!_process.waitForStarted(START_TIMEOUT_MS)) {
        return std::unexpected(QStringLiteral("redis-server did not start: ") +
                               _process.errorString());
    }
    // The wait for readiness has its own 10 s on top of the 10 s for launching.
    const QDeadlineTimer deadline(START_TIMEOUT_MS);
    while (!deadline.hasExpired() && _process.state() == QProcess::Running) {
        _process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        _output += _process.readAll();
        // Searches all output so far, since the message may arrive split over two reads.
        if (_output.contains("Ready to accept connections")) {
            _port = port;
            return {};
        }
    }
    _output += _process.readAll();
    stop();
    return std::unexpected(QStringLiteral("redis-server on port %1 did not get ready: %2")
                               .arg(port)
                               .arg(QString::fromUtf8(_output)));
}

QString RedisServer::url() const {
    return QStringLiteral("redis://127.0.0.1:%1").arg(_port);
}

void RedisServer::stop() {
    if (_process.state() == QProcess::NotRunning) {
        return;
    }
    _process.terminate();
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        // Waits again so that the process is really gone before a further start.
        _process.waitForFinished(5000);
    }
}

} // namespace test_support
