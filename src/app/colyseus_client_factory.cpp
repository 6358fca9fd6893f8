#include "app/colyseus_client_factory.h"

#include "room/colyseus/colyseus_client.h"
#include "room/error/room_error.h"

namespace app {

screens::RoomClientFactory colyseus_client_factory() {
    return [](const QString& endpoint_url)
               -> std::expected<std::shared_ptr<room::RoomClient>, QString> {
        auto client = room::ColyseusClient::make(endpoint_url);
        if (!client) {
            // The detail goes to the log; the player reads the sentence.
            room::log_error(client.error());
            return std::unexpected(room::player_sentence(client.error()));
        }
        return std::shared_ptr<room::RoomClient>(std::move(*client));
    };
}

} // namespace app
