/*
 * Reads the human seats of the state into a list of fixed positions, takes the ready button's
 * state from the player's own seat, and hands the list on when it differs from the remembered one.
 * The memory is what spares the side panel a repeated list; after forget the next refresh hands
 * the list over again.
 */
#include "match/lobby_seats.h"

#include "match/state_reading.h"
#include "room/schemas/game_state.h"
#include "room/schemas/human_slot_info.h"
#include "room/state/state_node.h"
#include "settings/text_utils.h"

namespace match {

namespace {

using GS = room::schemas::GameStateFields;
using SlotFields = room::schemas::HumanSlotInfoFields;

} // namespace

LobbySeats::View LobbySeats::refresh(const room::StateRecord& state, int bot_count,
                                     const QString& own_session_id) {
    const room::StateList* seat_list = state.field(GS::humanSlotInfos).list();

    LobbySeatList seats;
    seats.capacity = whole_number(state.field(GS::humanCount));
    seats.bot_count = bot_count;
    seats.host_session_id = state.field(GS::hostSessionId).to_qstring();
    seats.own_session_id = own_session_id;
    for (int i = 0; i < room::SEAT_COUNT; ++i) {
        // A missing seat list gives a null slot, which is then treated like a vacant seat.
        const room::StateRecord* slot =
            seat_list != nullptr ? seat_list->at(static_cast<std::size_t>(i)).record() : nullptr;
        const QString session_id =
            slot != nullptr ? slot->field(SlotFields::sessionId).to_qstring() : QString();
        // A vacant seat keeps its empty entry, so later seats hold their positions: with seats 0
        // and 2 taken, entry 1 stays empty and filled_count is 2.
        if (session_id.isEmpty()) {
            continue;
        }
        LobbySeat seat{.session_id = session_id,
                       .ready = slot->field(SlotFields::ready).to_bool(false)};
        // Names come from other players: shown on one line whatever they hold.
        const QString nickname = slot->field(SlotFields::nickname).to_qstring();
        // A nickname of blanks alone is not copied.
        if (!settings::trimmed_text(nickname).isEmpty()) {
            seat.nickname = settings::one_line_text(nickname);
        }
        seats.seats[static_cast<std::size_t>(i)] = std::move(seat);
        ++seats.filled_count;
    }

    View view;
    view.ready_overlay.visible = true;
    for (const std::optional<LobbySeat>& seat : seats.seats) {
        if (seat && seat->session_id == seats.own_session_id) {
            view.ready_overlay.is_ready = seat->ready;
            break;
        }
    }

    // The seat list is compared record by record, so that no nickname can
    // pass for a different seat list.
    if (!_last_seats || _last_seats->seats != seats.seats ||
        _last_seats->capacity != seats.capacity ||
        _last_seats->host_session_id != seats.host_session_id) {
        // Copied before the list is moved out below. A change of the robot count alone does not
        // lead here.
        _last_seats = seats;
        view.changed_seats = std::move(seats);
    }
    return view;
}

} // namespace match
