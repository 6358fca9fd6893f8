#pragma once

#include "match/view_records.h"

#include <QString>

#include <optional>

namespace room {
class StateRecord;
}

namespace match {

// The lobby's slice of the screen: the seat list of the side panel, read
// from the state's human seats, and the map's ready button, which shows the
// player's own seat's ready state. The side panel gets the seat list only
// when it differs from the one it got last.
class LobbySeats {
public:
    struct View {
        ReadyOverlayView ready_overlay;
        // None when the side panel's seat list is still the same.
        std::optional<LobbySeatList> changed_seats;
    };

    // A refresh of the lobby with the state's robot count.
    [[nodiscard]] View refresh(const room::StateRecord& state, int bot_count,
                               const QString& own_session_id);
    // In play: the next lobby hands its seat list over whatever it holds.
    void forget() { _last_seats.reset(); }

private:
    // The seat list last handed to the side panel.
    std::optional<LobbySeatList> _last_seats;
};

} // namespace match
