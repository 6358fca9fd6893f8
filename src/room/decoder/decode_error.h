#pragma once

#include "room/error/room_error.h"

namespace room {

// What went wrong while reading bytes from the server: a code, the offset of
// the bad read and an English detail.
using DecodeError = RoomError;

} // namespace room
