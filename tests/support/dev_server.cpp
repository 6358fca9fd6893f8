/*
 * Runs the Node game server as a child process and talks to it over HTTPS from blocking helpers.
 * start() has to succeed first: it reads the port from the server's standard output, and until
 * then the URLs carry port 0. The JSON helpers all end in request(), which waits in a local event
 * loop and turns transport, status and parse failures into an error text. They share the network
 * manager and the TLS configuration that the constructor prepares.
 */
#include "dev_server.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTimer>

namespace test_support {
namespace {

QString tls_file(const QString& name) {
    return QStringLiteral(CLIENT_DEV_TLS_DIR) + QLatin1Char('/') + name;
}

} // namespace

// Listening on port 0 makes the system choose a port. The probe closes when it goes out of scope,
// which frees the port for the caller; 0 means that listening failed.
quint16 free_loopback_port() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        return 0;
    }
    return probe.serverPort();
}

DevServer::DevServer() : DevServer(Options{}) {}

DevServer::DevServer(Options options) : _options(std::move(options)) {
    // The control channel trusts only the development CA.
    _tls = QSslConfiguration::defaultConfiguration();
    _tls.setCaCertificates(QSslCertificate::fromPath(tls_file(QStringLiteral("ca.pem"))));
    // A certificate that does not chain to that CA fails the handshake, so request() sees no HTTP
    // status and returns an error.
    _tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

DevServer::~DevServer() {
    if (_process.state() == QProcess::NotRunning) {
        return;
    }
    // SIGTERM to our child's PID first: the server stops cleanly.
    _process.terminate();
    // A server that ignores the request to stop for five seconds is killed, and the second wait
    // lets the process be reaped before _process is destroyed.
    if (!_process.waitForFinished(5000)) {
        _process.kill();
        _process.waitForFinished(5000);
    }
}

// Waits for the end as well, so that is_running() is normally false on return. A second call does
// nothing.
void DevServer::kill_now() {
    if (_process.state() == QProcess::NotRunning) {
        return;
    }
    _process.kill();
    _process.waitForFinished(5000);
}

// Starting the process and waiting for the port each get the full START_TIMEOUT_MS, so a failure
// can take up to twice that. A child that still runs after a failure is left to the destructor.
std::expected<void, QString> DevServer::start() {
    const QString script = QStringLiteral(CLIENT_SOURCE_DIR "/server/dist/main.js");
    QStringList arguments{script,
                          QStringLiteral("--host"),
                          QStringLiteral("127.0.0.1"),
                          QStringLiteral("--port"),
                          QString::number(_options.port),
                          QStringLiteral("--cert"),
                          tls_file(_options.certificate),
                          QStringLiteral("--key"),
                          tls_file(_options.key),
                          QStringLiteral("--seed"),
                          QString::number(_options.seed)};
    if (_options.test_control) {
        arguments.append(QStringLiteral("--test-control"));
    }
    arguments.append(_options.extra_arguments);
    _process.setProgram(QStringLiteral("node"));
    _process.setArguments(arguments);
    _process.setWorkingDirectory(QStringLiteral(CLIENT_SOURCE_DIR "/server"));
    _process.start();
    if (!_process.waitForStarted(START_TIMEOUT_MS)) {
        return std::unexpected(QStringLiteral("node did not start: ") + _process.errorString());
    }
    const QDeadlineTimer deadline(START_TIMEOUT_MS);
    QByteArray out;
    while (!deadline.hasExpired()) {
        // waitForReadyRead waits for new data, so a line that is already buffered must be looked
        // for first.
        if (_process.canReadLine() || _process.waitForReadyRead(static_cast<int>(
                                          std::max<qint64>(1, deadline.remainingTime())))) {
            out += _process.readAllStandardOutput();
            const qsizetype at = out.indexOf("LISTENING ");
            // The port is parsed only once its line is complete. If "LISTENING 43" arrives first,
            // end is -1 and the loop goes on; after "210" and the newline, end is 15 and the five
            // characters from 10 on give 43210.
            const qsizetype end = at >= 0 ? out.indexOf('\n', at) : -1;
            if (end > at) {
                bool ok = false;
                const auto port = out.mid(at + 10, end - at - 10).trimmed().toUShort(&ok);
                if (ok && port != 0) {
                    _port = port;
                    return {};
                }
            }
        }
        // A server that died, say on a bad option, ends the wait at once without using up the
        // timeout.
        if (_process.state() == QProcess::NotRunning) {
            break;
        }
    }
    return std::unexpected(QStringLiteral("the development server did not report its port; ") +
                           QStringLiteral("stdout: ") + QString::fromUtf8(out) +
                           QStringLiteral(" stderr: ") + log());
}

QString DevServer::endpoint_url() const {
    return QStringLiteral("wss://127.0.0.1:%1").arg(_port);
}

QString DevServer::https_url() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(_port);
}

// Reading empties the process's buffer, so the text is gathered in _stderr and each call returns
// everything read so far, not just the new part.
QString DevServer::log() {
    _stderr += _process.readAllStandardError();
    return QString::fromUtf8(_stderr);
}

std::expected<QJsonValue, QString> DevServer::get_json(const QString& path) {
    return request("GET", path, {});
}

// Only arrays and objects are sent as they are; any other value, such as a string or a number,
// becomes an empty object.
std::expected<QJsonValue, QString> DevServer::post_json(const QString& path,
                                                        const QJsonValue& body) {
    const QByteArray json = body.isArray()
                                ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    return request("POST", path, json);
}

QStringList DevServer::room_ids() {
    QStringList ids;
    const auto rooms = get_json(QStringLiteral("/__test/rooms"));
    if (rooms) {
        for (const QJsonValue& id : rooms->toArray()) {
            ids.append(id.toString());
        }
    }
    return ids;
}

std::expected<QJsonArray, QString>
DevServer::received(const QString& room_path, const QString& session_id, const QString& type) {
    const auto answer = get_json(room_path + QStringLiteral("/received"));
    if (!answer) {
        return std::unexpected(answer.error());
    }
    QJsonArray matching;
    // An entry without one of the two keys yields an undefined value, which equals no string, so
    // it is left out. The order of the answer is kept.
    for (const QJsonValue& message : answer->toArray()) {
        if (message[QStringLiteral("type")] == type &&
            message[QStringLiteral("sessionId")] == session_id) {
            matching.append(message);
        }
    }
    return matching;
}

std::expected<QJsonValue, QString> DevServer::request(const QByteArray& verb, const QString& path,
                                                      const QByteArray& body) {
    QNetworkRequest request(QUrl(https_url() + path));
    request.setSslConfiguration(_tls);
    request.setTransferTimeout(REQUEST_TIMEOUT_MS);
    if (verb == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    }
    QNetworkReply* reply = verb == "POST" ? _network.post(request, body) : _network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout counts time without progress, so an answer that trickles in could
    // outlast it. This timer bounds the whole wait at 11 seconds, one more than the transfer
    // timeout, so that a stalled transfer normally ends with Qt's own error first.
    QTimer::singleShot(REQUEST_TIMEOUT_MS + 1000, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit the signal again, and the loop would then
    // run until the timer.
    if (!reply->isFinished()) {
        loop.exec();
    }
    if (!reply->isFinished()) {
        reply->abort();
    }
    const QByteArray answer = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString error = reply->errorString();
    // The body, status and error text are copied by now. Without this the reply would stay alive
    // as long as _network, its parent.
    reply->deleteLater();
    // The status is 0 when no HTTP answer came at all (connection refused, failed handshake,
    // timeout), so those cases also end here, with Qt's error text.
    if (status < 200 || status >= 300) {
        return std::unexpected(QStringLiteral("%1 %2 answered %3: %4 %5")
                                   .arg(QString::fromLatin1(verb), path)
                                   .arg(status)
                                   .arg(QString::fromUtf8(answer), error));
    }
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &parse_error);
    if (parse_error.error != QJsonParseError::NoError) {
        return std::unexpected(
            QStringLiteral("%1 %2: not JSON: %3")
                .arg(QString::fromLatin1(verb), path, QString::fromUtf8(answer)));
    }
    if (document.isArray()) {
        return QJsonValue(document.array());
    }
    return QJsonValue(document.object());
}

} // namespace test_support
