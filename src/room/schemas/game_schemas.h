#pragma once

#include "room/state/record_type.h"

namespace room::schemas {

// The seven record types of a room of type "game", built once from the
// compiled-in declarations, with GameState as the root.
[[nodiscard]] const RecordTypeSet& game_types();
[[nodiscard]] const RecordType& game_state_type();

} // namespace room::schemas
