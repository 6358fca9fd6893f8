/*
 * Carries the room's phase and start countdown over from one state record to the next and combines
 * them to decide when a phone shows touch controls.
 */
#include "match/match_progress.h"

#include "match/state_reading.h"
#include "platform/os_info.h"
#include "room/schemas/game_state.h"
#include "room/state/state_node.h"

#include <optional>

namespace match {

void MatchProgress::take(const room::StateRecord& state) {
    using GS = room::schemas::GameStateFields;
    if (const std::optional<RoomPhase> phase = room_phase(state.field(GS::phase))) {
        _phase = *phase;
    }
    const room::StateValue& countdown = state.field(GS::countdownRemainingSec);
    // Checked apart from the phase, so one unusable field does not hold back the other.
    if (is_number(countdown)) {
        _countdown_remaining_sec = countdown.to_number();
    }
}

bool MatchProgress::shows_touch_controls(const platform::OsInfo& os) const {
    return os.is_mobile() && in_play() && _countdown_remaining_sec <= 0.0;
}

} // namespace match
