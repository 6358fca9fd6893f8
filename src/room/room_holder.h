#pragma once

#include "room/room.h"
#include "room/room_client.h"

#include <memory>

namespace room {

// Carries the room client and the joined room across screen changes.
class RoomHolder {
public:
    std::shared_ptr<RoomClient> client;
    std::shared_ptr<Room> room;

    // Drops the room and keeps the client.
    void clear_room() { room.reset(); }
    [[nodiscard]] bool has_room() const { return room != nullptr; }
};

} // namespace room
