/*
 * Stores an operation's data or error, then leaves Pending once and signals it; the data goes in
 * first because listeners may read it from inside completed().
 */
#include "room/pending_result.h"

namespace room {

void PendingResult::succeed_with_listings(QList<RoomListing> listings, qsizetype left_out) {
    _listings = std::move(listings);
    _listings_left_out = left_out;
    finish(State::Success);
}

void PendingResult::succeed() {
    finish(State::Success);
}

void PendingResult::succeed_with_room(std::shared_ptr<Room> room) {
    _room = std::move(room);
    finish(State::Success);
}

void PendingResult::fail(const RoomError& error) {
    // A failure after completion is neither stored nor logged.
    if (_state != State::Pending) {
        return;
    }
    _error = error;
    log_error(_error);
    finish(State::Failed);
}

void PendingResult::finish(State state) {
    if (_state != State::Pending) {
        return;
    }
    // Set before the signal, so that listeners find is_done() true.
    _state = state;
    emit completed();
}

} // namespace room
