#pragma once

#include <QList>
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

// How many entries of one listing the client keeps: the newest ones by the
// time their room was created. A server may list far more rooms than anyone
// can look through (a bug, an attack), and every entry kept costs memory and
// a row on the screen.
inline constexpr qsizetype LISTING_KEPT_MAX = 200;

// A listing as the client keeps it.
struct KeptListing {
    // At most LISTING_KEPT_MAX entries, in the order the server gave them.
    QList<RoomListing> entries;
    // How many more entries the server listed.
    qsizetype left_out = 0;
};

} // namespace room
