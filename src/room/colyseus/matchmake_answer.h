#pragma once

#include "room/colyseus/seat_reservation.h"
#include "room/error/room_error.h"
#include "room/room_listing.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>

namespace room {

// Reads the matchmaker's HTTP answers.

// The answer to POST /matchmake/<method>/<arg>: a seat reservation with
// roomId, sessionId and processId, or the server's {code, error}.
[[nodiscard]] std::expected<SeatReservation, RoomError>
read_seat_reservation(int http_status, const QByteArray& body);

// The answer to GET /matchmake/<room type>: a JSON list of rooms. Data that is
// no list, and entries that are no objects, count as no rooms. Keeps the
// LISTING_KEPT_MAX newest entries by their "createdAt" (an entry without one
// counts as the oldest; among equals the later one in the list is newer) and
// reads nothing else of the others: only their number is kept.
[[nodiscard]] std::expected<KeptListing, RoomError> read_room_listing(int http_status,
                                                                      const QByteArray& body);

// The error of an HTTP error answer: the server's {code, error} when it sent
// one (a matchmaking error), otherwise the status.
[[nodiscard]] RoomError http_error(int http_status, const QByteArray& body);

} // namespace room
