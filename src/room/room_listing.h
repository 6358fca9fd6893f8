#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace room {

// One entry of a room listing.
struct RoomListing {
    QString room_id;
    int client_count = 0;
    // None when the room sets no limit.
    std::optional<int> max_client_count;
    // Whatever the game server put there; empty when it set nothing.
    QVariantMap metadata;
};

} // namespace room
