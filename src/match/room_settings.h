#pragma once

#include "match/match_timing.h"
#include "match/view_records.h"

#include <QString>

#include <optional>

namespace room {
class StateRecord;
}

namespace match {

// The room's settings as the screen shows them: the side panel's room line
// (its name, human seats and robots), the map's world size and radii, and the
// match's timing from the state's `config`, which the bomb rings and the
// bomb and hazard status share. Each value holds until the state gives a new
// one.
class RoomSettings {
public:
    struct View {
        QString room_name;
        int human_count = 0;
        int bot_count = 0;
        // None until the state holds the world's size and both radii.
        std::optional<WorldConfig> world;
        // None while the state holds no `config`.
        std::optional<BombRingTiming> ring_timing;
    };

    // Reads this refresh's settings; a `config` updates the timing field by
    // field.
    [[nodiscard]] View refresh(const room::StateRecord& state);

    [[nodiscard]] const MatchTiming& timing() const { return _timing; }

private:
    MatchTiming _timing;
};

} // namespace match
