#pragma once

namespace match {

// The match's timing values, taken from the state's `config` (the bomb values
// in milliseconds) and kept while the match screen lives. The defaults hold
// until the first `config` arrives.
struct MatchTiming {
    double oath_response_sec = 2.0;
    double oath_cd_sec = 10.0;
    double disaster_warning_sec = 5.0;
    double disaster_disaster_sec = 5.0;
    double bomb_duration_ms = 7000.0;
    double bomb_arm_ms = 1000.0;
    double bomb_expose_ms = 5000.0;
    double defuse_window_ms = 2000.0;
};

} // namespace match
