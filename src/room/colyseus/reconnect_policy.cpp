#include "room/colyseus/reconnect_policy.h"

#include <algorithm>

namespace room {

int ReconnectPolicy::delay_before_attempt_ms(int attempt) const {
    long long delay = std::max(first_delay_ms, 0);
    for (int n = 1; n < attempt && delay < max_delay_ms; ++n) {
        delay *= 2;
    }
    return static_cast<int>(std::min<long long>(delay, max_delay_ms));
}

bool ReconnectPolicy::close_code_may_reconnect(int close_code) {
    switch (close_code) {
    case 1001: // going away
    case 1005: // no status
    case 1006: // lost without a close frame
    case 1012: // service restart
    case 1013: // try again later
    case 4010: // the server asks the client to try again
        return true;
    default:
        return false;
    }
}

bool ReconnectPolicy::answer_refuses_seat(int server_code) {
    if (server_code == 4010) {
        return false;
    }
    // The matchmaker's codes (520-526, and 4210-4216 of older servers) and
    // the framework's closes 4000-4003 and any game code.
    return (server_code >= 500 && server_code <= 599) ||
           (server_code >= 4000 && server_code <= 4999);
}

} // namespace room
