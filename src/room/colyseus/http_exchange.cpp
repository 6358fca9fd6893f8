#include "room/colyseus/http_exchange.h"

#include "room/colyseus/host_name_check.h"
#include "room/colyseus/tls_configuration.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QStringList>
#include <QTimer>

namespace room {
namespace {

QNetworkRequest make_request(const QUrl& url, int timeout_ms) {
    QNetworkRequest request(url);
    request.setSslConfiguration(room_tls_configuration());
    request.setTransferTimeout(timeout_ms);
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// Whether a reply that carries a status was received whole. Qt reports an
// HTTP error status as an error of its own: most as content and server
// errors, but 400 (and 418) as an invalid operation of the protocol and 407
// as a proxy error; each is still a whole answer. Network errors (a lost
// connection, our abort at the time limit) and other protocol errors (a
// broken chunked body) after the headers leave the body cut short.
bool is_complete_answer(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return code == QNetworkReply::NoError || code == QNetworkReply::ProtocolInvalidOperationError ||
           code == QNetworkReply::ProxyAuthenticationRequiredError ||
           (code >= QNetworkReply::ContentAccessDenied &&
            code <= QNetworkReply::UnknownContentError) ||
           (code >= QNetworkReply::InternalServerError &&
            code <= QNetworkReply::UnknownServerError);
}

} // namespace

HttpExchange* HttpExchange::get(QNetworkAccessManager& network, const QUrl& url, QObject* owner,
                                Callback done, int timeout_ms) {
    return new HttpExchange(network.get(make_request(url, timeout_ms)), owner, std::move(done),
                            timeout_ms);
}

HttpExchange* HttpExchange::post_json(QNetworkAccessManager& network, const QUrl& url,
                                      const QByteArray& json, QObject* owner, Callback done,
                                      int timeout_ms) {
    QNetworkRequest request = make_request(url, timeout_ms);
    // Without this header the matchmaker silently ignores the options.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return new HttpExchange(network.post(request, json), owner, std::move(done), timeout_ms);
}

HttpExchange::HttpExchange(QNetworkReply* reply, QObject* owner, Callback done, int timeout_ms)
    : QObject(owner), _reply(reply), _done(std::move(done)) {
    // The transfer timeout only notices silence; this bounds the whole exchange.
    QTimer::singleShot(timeout_ms, this, [this] {
        if (_reply) {
            _reply->abort();
        }
    });
    connect(_reply, &QNetworkReply::readyRead, this, &HttpExchange::read_available);
    connect(_reply, &QNetworkReply::finished, this, &HttpExchange::on_finished);
    connect(_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        // Recorded for the failure text only; the handshake fails by itself.
        QStringList texts;
        for (const QSslError& error : errors) {
            texts.append(error.errorString());
        }
        _tls_errors = texts.join(QStringLiteral("; "));
    });
    // Qt still accepts a common name that the alternative names contradict;
    // nothing of the request has been sent yet when this runs.
    connect(_reply, &QNetworkReply::encrypted, this, [this] {
        const QString host = _reply->url().host();
        if (!alternative_names_allow(_reply->sslConfiguration().peerCertificate(), host)) {
            _tls_errors = host_not_named_text(host);
            _reply->abort();
        }
    });
    // The network manager deletes its replies when the client goes first:
    // fail then, from the event loop rather than inside the client's destructor.
    connect(_reply, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                finish(std::unexpected(make_error(ErrorCode::ClientClosed,
                                                  QStringLiteral("the room client went away"))));
            },
            Qt::QueuedConnection);
    });
    connect(_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MAX_ANSWER_BYTES) {
            _too_large = true;
            _reply->abort();
        }
    });
}

HttpExchange::~HttpExchange() {
    _finished = true;
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
        _reply->deleteLater();
    }
}

void HttpExchange::read_available() {
    if (_too_large) {
        return;
    }
    if (_body.size() + _reply->bytesAvailable() > MAX_ANSWER_BYTES) {
        _too_large = true;
        _reply->abort();
        return;
    }
    _body += _reply->readAll();
}

void HttpExchange::on_finished() {
    read_available();
    if (_too_large) {
        finish(std::unexpected(make_error(
            ErrorCode::AnswerTooLarge,
            QStringLiteral("the answer is larger than %1 bytes").arg(MAX_ANSWER_BYTES))));
        return;
    }
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0 && is_complete_answer(_reply->error())) {
        finish(HttpAnswer{status.toInt(), _body});
        return;
    }
    if (!_tls_errors.isEmpty()) {
        finish(std::unexpected(make_error(ErrorCode::CertificateRejected, _tls_errors)));
        return;
    }
    if (_reply->error() == QNetworkReply::OperationCanceledError) {
        finish(std::unexpected(make_error(ErrorCode::ServerTimeout,
                                          QStringLiteral("no answer within the time limit"))));
        return;
    }
    finish(std::unexpected(make_error(ErrorCode::ServerUnreachable, _reply->errorString())));
}

void HttpExchange::finish(std::expected<HttpAnswer, RoomError> outcome) {
    if (_finished) {
        return;
    }
    _finished = true;
    // The callback may delete the owner and with it this exchange.
    Callback done = std::move(_done);
    deleteLater();
    done(std::move(outcome));
}

} // namespace room
