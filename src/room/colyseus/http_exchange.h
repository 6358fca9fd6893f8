#pragma once

#include "room/error/room_error.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <expected>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace room {

// A complete HTTP answer: whatever the status, the server did answer.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

// One HTTP request to the game server with the room service's TLS settings,
// a time limit for the whole exchange (a server that trickles its answer
// byte by byte cannot stretch it) and a cap on the answer's size. The callback runs once, unless
// the exchange (a child of `owner`) is deleted first, which aborts it.
// Certificate errors are never ignored: they fail the request.
class HttpExchange : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(std::expected<HttpAnswer, RoomError>)>;

    // Answers larger than this are refused.
    static constexpr qint64 MAX_ANSWER_BYTES = 4 * 1024 * 1024;
    static constexpr int TIMEOUT_MS = 20'000;

    static HttpExchange* get(QNetworkAccessManager& network, const QUrl& url, QObject* owner,
                             Callback done, int timeout_ms = TIMEOUT_MS);
    static HttpExchange* post_json(QNetworkAccessManager& network, const QUrl& url,
                                   const QByteArray& json, QObject* owner, Callback done,
                                   int timeout_ms = TIMEOUT_MS);

    ~HttpExchange() override;

private:
    HttpExchange(QNetworkReply* reply, QObject* owner, Callback done, int timeout_ms);

    void read_available();
    void on_finished();
    void finish(std::expected<HttpAnswer, RoomError> outcome);

    // Owned by the network manager; gone if the manager went first.
    QPointer<QNetworkReply> _reply;
    Callback _done;
    QByteArray _body;
    QString _tls_errors;
    bool _too_large = false;
    bool _finished = false;
};

} // namespace room
