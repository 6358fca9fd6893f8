#pragma once

#include <QString>

namespace room {

// The game server endpoint this build talks to (GAME_SERVER_URL at configure
// time). There is deliberately no other way to set it.
[[nodiscard]] QString build_server_url();

} // namespace room
