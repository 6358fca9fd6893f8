#pragma once

#include "screens/room_client_factory.h"

namespace app {

// Makes the Colyseus room client of this build for an endpoint.
[[nodiscard]] screens::RoomClientFactory colyseus_client_factory();

} // namespace app
