#pragma once

#include <QString>

namespace room {

// The matchmaker's answer to create or join: a seat held for a short while
// in one room, claimed by opening the room's socket with the session id.
struct SeatReservation {
    QString room_type;
    QString room_id;
    QString session_id;
    QString process_id;
    // host[:port][/path] to use for the socket instead of the endpoint; empty
    // when the server names none.
    QString public_address;
};

} // namespace room
