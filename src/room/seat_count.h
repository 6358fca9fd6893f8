#pragma once

namespace room {

// The human seats of a room: the lobby shows this many, a new room and the
// host's capacity control go up to it.
inline constexpr int SEAT_COUNT = 8;

} // namespace room
