#pragma once

#include "match/state_enums.h"

namespace platform {
struct OsInfo;
}

namespace room {
class StateRecord;
}

namespace match {

// Where the match stands as the last refresh read it: the room's phase and
// the seconds left of the start countdown. Any other phase value leaves the
// phase as it was, and a countdown that is not a number leaves the seconds.
class MatchProgress {
public:
    void take(const room::StateRecord& state);

    [[nodiscard]] RoomPhase phase() const { return _phase; }
    [[nodiscard]] bool in_play() const { return _phase == RoomPhase::Playing; }
    [[nodiscard]] double countdown_remaining_sec() const { return _countdown_remaining_sec; }
    // Phones show the on-screen controls while the player can play: in play,
    // once the start countdown is over.
    [[nodiscard]] bool shows_touch_controls(const platform::OsInfo& os) const;

private:
    RoomPhase _phase = RoomPhase::Lobby;
    double _countdown_remaining_sec = 0.0;
};

} // namespace match
