#include "room/colyseus/liveness_monitor.h"

#include <algorithm>

namespace room {

void LivenessMonitor::start(std::int64_t now_ms) {
    _running = true;
    _last_heard_ms = now_ms;
    // The first ping goes out at once, so the readout has a value early.
    _next_ping_ms = now_ms;
    _due_ms = now_ms;
    _ping_sent_ms.reset();
}

void LivenessMonitor::stop() {
    _running = false;
    _ping_sent_ms.reset();
}

void LivenessMonitor::frame_received(std::int64_t now_ms) {
    _last_heard_ms = std::max(_last_heard_ms, now_ms);
}

std::optional<int> LivenessMonitor::pong_received(std::int64_t now_ms) {
    frame_received(now_ms);
    if (!_ping_sent_ms) {
        return std::nullopt;
    }
    _round_trip_ms = static_cast<int>(std::max<std::int64_t>(0, now_ms - *_ping_sent_ms));
    _ping_sent_ms.reset();
    return _round_trip_ms;
}

LivenessMonitor::Action LivenessMonitor::poll(std::int64_t now_ms) {
    if (!_running) {
        return Action::None;
    }
    if (now_ms - _due_ms > _timing.hold_up_tolerance_ms) {
        // The client could not listen meanwhile: what the server sent may
        // be waiting unread, so the silence so far proves nothing.
        _last_heard_ms = std::max(_last_heard_ms, now_ms);
    }
    if (now_ms - _last_heard_ms >= _timing.silence_limit_ms) {
        stop();
        return Action::Dead;
    }
    Action action = Action::None;
    if (now_ms >= _next_ping_ms) {
        _next_ping_ms = now_ms + _timing.ping_period_ms;
        // A ping still unanswered keeps its time: the round trip is measured
        // from the first one that went unanswered, never flattered.
        if (!_ping_sent_ms) {
            _ping_sent_ms = now_ms;
        }
        action = Action::SendPing;
    }
    _due_ms = std::min(_next_ping_ms, _last_heard_ms + _timing.silence_limit_ms);
    return action;
}

std::optional<std::int64_t> LivenessMonitor::next_poll_ms() const {
    if (!_running) {
        return std::nullopt;
    }
    return std::min(_next_ping_ms, _last_heard_ms + _timing.silence_limit_ms);
}

} // namespace room
