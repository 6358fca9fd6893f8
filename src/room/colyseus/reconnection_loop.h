#pragma once

#include "room/colyseus/reconnect_policy.h"
#include "room/error/room_error.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <deque>
#include <variant>

namespace room {

// The way back from a lost room connection, as ReconnectPolicy rules it:
// when each attempt starts, which failure ends the loop, and what the player
// sends meanwhile. Pure logic on a given clock: the room waits the delays,
// runs each attempt (at most the policy's attempt time) and reports how it
// went; tests step the clock by hand.
class ReconnectionLoop {
public:
    struct Message {
        QString type;
        QVariantMap payload;
    };
    // The next attempt, counted from 1, and the wait before it.
    struct Attempt {
        int number = 0;
        int delay_ms = 0;
    };
    // What follows a loss or a failed attempt: another attempt, or the end
    // of the membership for this reason.
    using Next = std::variant<Attempt, RoomError>;

    explicit ReconnectionLoop(ReconnectPolicy policy = {}) : _policy(policy) {}

    void set_policy(ReconnectPolicy policy) { _policy = policy; }
    [[nodiscard]] const ReconnectPolicy& policy() const { return _policy; }

    // Whether a membership that lasted this long is won back at all.
    [[nodiscard]] bool worth_winning_back(std::int64_t joined_for_ms) const {
        return joined_for_ms >= _policy.min_uptime_ms;
    }
    // The connection was lost at now_ms.
    [[nodiscard]] Next begin(std::int64_t now_ms);
    // The attempt under way failed at now_ms. A server that refused the seat
    // for good, or one we no longer trust, ends the loop with its error.
    [[nodiscard]] Next attempt_failed(const RoomError& error, std::int64_t now_ms);
    // The connection is back: the loop is over, and what waited goes out,
    // oldest first.
    [[nodiscard]] std::deque<Message> finish();
    // The loop ends without the connection; what waited is dropped.
    void stop();

    [[nodiscard]] bool is_running() const { return _attempt > 0; }
    // The attempt under way or next; 0 while not running.
    [[nodiscard]] int attempt() const { return _attempt; }
    // The wait before that attempt.
    [[nodiscard]] int delay_ms() const { return _policy.delay_before_attempt_ms(_attempt); }

    // A message sent while away. Only the latest max_queued_messages wait.
    void queue(Message message);
    [[nodiscard]] int queued_count() const { return static_cast<int>(_queued.size()); }

    // The socket address of an attempt: the join's, with the latest token
    // and without the type handshake, which the first join brought.
    [[nodiscard]] static QUrl attempt_url(const QUrl& join_url, const QString& token);

private:
    [[nodiscard]] Next schedule(std::int64_t now_ms);

    ReconnectPolicy _policy;
    int _attempt = 0;
    std::int64_t _lost_at_ms = 0;
    std::deque<Message> _queued;
};

} // namespace room
