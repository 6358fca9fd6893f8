#pragma once

#include "match/state_enums.h"

#include <optional>

namespace room {
class StateValue;
}

namespace match {

// Whether the value is a number (not absent, not a text).
[[nodiscard]] bool is_number(const room::StateValue& value);

// A state number as a whole number: truncated toward zero, 0 when absent or
// not a finite number, kept within the range of int.
[[nodiscard]] int whole_number(const room::StateValue& value);

// The phase words of the state, read once where the state is read.

// "lobby", "playing" or "finished"; none for any other value (another word,
// a number, absent), which leaves the previous phase in place.
[[nodiscard]] std::optional<RoomPhase> room_phase(const room::StateValue& value);
// "responding" or "cd"; Idle for anything else.
[[nodiscard]] OathPhase oath_phase(const room::StateValue& value);
// "calm" (also absent, empty or not a text), "warning", "disaster", or Other.
[[nodiscard]] HazardPhase hazard_phase(const room::StateValue& value);
// "oath", "suspicion", "defuse"; None when absent, empty or not a text;
// Other for any other word.
[[nodiscard]] HeadTextKind head_text_kind(const room::StateValue& value);

} // namespace match
