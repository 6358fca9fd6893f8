#pragma once

#include <QString>

#include <expected>
#include <functional>
#include <memory>

namespace room {
class RoomClient;
}

namespace screens {

// Makes a room client for the game server's endpoint, or says in one short
// Chinese sentence why it cannot.
using RoomClientFactory = std::function<std::expected<std::shared_ptr<room::RoomClient>, QString>(
    const QString& endpoint_url)>;

} // namespace screens
