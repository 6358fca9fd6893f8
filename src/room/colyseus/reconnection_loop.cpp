/*
 * Decides when a lost connection is tried again and when to give up, without touching a socket or
 * a timer. begin notes the time of the loss and plans attempt 1; each attempt_failed plans the
 * next one or returns the error that ends the loop. _attempt is also the running flag, with 0 for
 * idle. Queued messages survive failed attempts until finish hands them over or stop drops them.
 */
#include "room/colyseus/reconnection_loop.h"

#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace room {
namespace {

// The close code the framework gives a reconnection it failed.
constexpr int CLOSE_FAILED_TO_RECONNECT = 4003;

// The server answered and refused the seat (expired, taken, unknown), or it
// is no longer the server we trust: trying again cannot change that.
bool ends_the_loop(const RoomError& error) {
    // server_code is consulted only for these two errors. A refused join with 4003 ends the loop,
    // while one with 4010 is tried again.
    const bool answered =
        error.code == ErrorCode::JoinRefused || error.code == ErrorCode::ConnectionClosed;
    return error.code == ErrorCode::CertificateRejected ||
           error.code == ErrorCode::StateTypesMismatch ||
           error.code == ErrorCode::UnknownSerializer ||
           (answered && ReconnectPolicy::answer_refuses_seat(error.server_code));
}

} // namespace

ReconnectionLoop::Next ReconnectionLoop::begin(std::int64_t now_ms) {
    _attempt = 0;
    _lost_at_ms = now_ms;
    return schedule(now_ms);
}

ReconnectionLoop::Next ReconnectionLoop::attempt_failed(const RoomError& error,
                                                        std::int64_t now_ms) {
    // A failure reported after the loop has ended is handed back and must not start it anew.
    if (!is_running()) {
        return error;
    }
    if (ends_the_loop(error)) {
        stop();
        return error;
    }
    return schedule(now_ms);
}

ReconnectionLoop::Next ReconnectionLoop::schedule(std::int64_t now_ms) {
    ++_attempt;
    const int delay = _policy.delay_before_attempt_ms(_attempt);
    // The time test looks at when the attempt would start. With the default limits, a failure 58 s
    // after the loss plus a 5 s wait makes 63 s, past the 60 s allowed.
    if (_attempt > _policy.max_attempts ||
        now_ms - _lost_at_ms + delay > _policy.give_up_after_ms) {
        // Taken before stop() resets the counter, and one less because the attempt just counted
        // will not run.
        const int made = _attempt - 1;
        stop();
        return make_error(ErrorCode::ConnectionClosed,
                          QStringLiteral("gave up reconnecting after %1 attempts").arg(made),
                          CLOSE_FAILED_TO_RECONNECT);
    }
    return Attempt{_attempt, delay};
}

std::deque<ReconnectionLoop::Message> ReconnectionLoop::finish() {
    _attempt = 0;
    return std::exchange(_queued, {});
}

void ReconnectionLoop::stop() {
    _attempt = 0;
    _queued.clear();
}

void ReconnectionLoop::queue(Message message) {
    _queued.push_back(std::move(message));
    // The clamp matters for a negative limit, which would otherwise pop from an empty deque. With
    // a limit of 0 the new message is dropped at once.
    while (static_cast<int>(_queued.size()) > std::max(0, _policy.max_queued_messages)) {
        _queued.pop_front();
    }
}

QUrl ReconnectionLoop::attempt_url(const QUrl& join_url, const QString& token) {
    QUrl url = join_url;
    QUrlQuery query(url);
    // Old items go first, since addQueryItem appends and would leave two values for one key.
    query.removeAllQueryItems(QStringLiteral("reconnectionToken"));
    query.removeAllQueryItems(QStringLiteral("skipHandshake"));
    query.addQueryItem(QStringLiteral("reconnectionToken"),
                       QString::fromLatin1(QUrl::toPercentEncoding(token)));
    // The types are known from the first join; the server leaves them out.
    query.addQueryItem(QStringLiteral("skipHandshake"), QStringLiteral("1"));
    url.setQuery(query);
    return url;
}

} // namespace room
