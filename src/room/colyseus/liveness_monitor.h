#pragma once

#include <cstdint>
#include <optional>

namespace room {

// How often the room pings the server and how long a silence it takes for
// the connection to count as dead.
struct LivenessTiming {
    // Often enough for a readout that follows the network, rare enough to
    // cost nothing beside 20 patches a second.
    static constexpr int PING_PERIOD_MS = 3'000;
    static constexpr int SILENCE_LIMIT_MS = 10'000;

    // A poll that comes this much later than it was due means the main
    // thread was held up (a long refresh, a slow machine): timers jitter by
    // a few milliseconds, a held-up thread by far more.
    static constexpr int HOLD_UP_TOLERANCE_MS = 500;

    int ping_period_ms = PING_PERIOD_MS;
    int silence_limit_ms = SILENCE_LIMIT_MS;
    int hold_up_tolerance_ms = HOLD_UP_TOLERANCE_MS;
};

// Tells a live room connection from a dead one, and measures the round trip.
// Any frame from the server counts as a sign of life; a protocol PING goes
// out every ping period, and its answer gives the round trip. When nothing
// at all has come for the silence limit, the connection is dead (a frozen
// server, a network that swallows packets), long before TCP would notice.
// Pure logic on a given clock: the room calls poll() when next_poll_ms()
// comes, and tests step the clock by hand.
//
// Silence is counted on the time the client could hear: frames are read on
// the main thread, so while it is held up the server's frames wait unread
// and the silence is only apparent. A poll that comes later than it was due
// (beyond the tolerance) therefore gives no verdict and counts the silence
// anew from then: the frames that waited are read next, and a server that
// really went quiet is found one silence limit later.
class LivenessMonitor {
public:
    enum class Action { None, SendPing, Dead };

    explicit LivenessMonitor(LivenessTiming timing = {}) : _timing(timing) {}

    // The connection is open as of now: silence is counted from here.
    void start(std::int64_t now_ms);
    void stop();
    [[nodiscard]] bool is_running() const { return _running; }

    // Any frame from the server.
    void frame_received(std::int64_t now_ms);
    // The answer to our PING: the round trip, when a PING was waiting.
    std::optional<int> pong_received(std::int64_t now_ms);

    // What is due now: Dead once the silence limit has passed (the monitor
    // stops), SendPing when a ping is due (recorded as sent now), else None.
    // A poll held up past its due time counts the silence anew instead.
    Action poll(std::int64_t now_ms);
    // When poll() has something to do next; none while stopped.
    [[nodiscard]] std::optional<std::int64_t> next_poll_ms() const;

    // The latest measured round trip.
    [[nodiscard]] std::optional<int> round_trip_ms() const { return _round_trip_ms; }
    [[nodiscard]] const LivenessTiming& timing() const { return _timing; }

private:
    LivenessTiming _timing;
    bool _running = false;
    std::int64_t _last_heard_ms = 0;
    std::int64_t _next_ping_ms = 0;
    // When the next poll is due, as next_poll_ms() said after the last one.
    std::int64_t _due_ms = 0;
    std::optional<std::int64_t> _ping_sent_ms;
    std::optional<int> _round_trip_ms;
};

} // namespace room
