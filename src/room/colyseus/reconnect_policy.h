#pragma once

namespace room {

// When a lost room connection is won back, and how often it is tried. A
// drop is a close the server did not mean as the end: going away (1001), no
// status (1005), a connection lost without a close frame (1006), a service
// restart (1012), try again later (1013), the server's "may try to
// reconnect" (4010), or a connection found dead by the liveness check.
// Every other close is the server ending the membership (4000 consented,
// 4001 shutdown, 4002 error, 4003 refused, any game code), and a membership
// younger than MIN_UPTIME_MS is not won back either: a room that fails that
// early has a cause that trying again will not cure.
struct ReconnectPolicy {
    static constexpr int MAX_ATTEMPTS = 15;
    static constexpr int FIRST_DELAY_MS = 100;
    static constexpr int MAX_DELAY_MS = 5'000;
    static constexpr int MIN_UPTIME_MS = 5'000;
    // A live server answers a socket join in well under a second; an attempt
    // that hangs longer (a frozen server accepts and says nothing) is over.
    static constexpr int ATTEMPT_TIMEOUT_MS = 5'000;
    // No attempt starts later than this after the loss: the server keeps a
    // dropped seat for seconds (20 s on ours), so later ones cannot succeed.
    static constexpr int GIVE_UP_AFTER_MS = 60'000;
    // Outgoing messages kept while the connection is away; the oldest go
    // first when there are more.
    static constexpr int MAX_QUEUED_MESSAGES = 10;

    int max_attempts = MAX_ATTEMPTS;
    int first_delay_ms = FIRST_DELAY_MS;
    int max_delay_ms = MAX_DELAY_MS;
    int min_uptime_ms = MIN_UPTIME_MS;
    int attempt_timeout_ms = ATTEMPT_TIMEOUT_MS;
    int give_up_after_ms = GIVE_UP_AFTER_MS;
    int max_queued_messages = MAX_QUEUED_MESSAGES;

    // The wait before attempt `attempt` (counted from 1): the first delay,
    // doubled for every attempt after the first, at most the maximum.
    [[nodiscard]] int delay_before_attempt_ms(int attempt) const;
    [[nodiscard]] static bool close_code_may_reconnect(int close_code);
    // Whether a failed attempt's answer (an ERROR frame's code, or the close
    // code when there was none) is the server refusing the seat for good:
    // an expired or unknown seat, a reconnection it failed. Its "try again"
    // (4010) and every failure without an answer may still pass.
    [[nodiscard]] static bool answer_refuses_seat(int server_code);
};

} // namespace room
