#pragma once

#include "room/colyseus/seat_reservation.h"
#include "room/room_listing.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>

namespace room {

// Reads the matchmaker's HTTP answers. Every failure is a text for the user.

// The answer to POST /matchmake/<method>/<arg>: a seat reservation with
// roomId, sessionId and processId, or the server's {code, error}.
[[nodiscard]] std::expected<SeatReservation, QString> read_seat_reservation(int http_status,
                                                                            const QByteArray& body);

// The answer to GET /matchmake/<room type>: a JSON list of rooms. Data that is
// no list, and entries that are no objects, count as no rooms.
[[nodiscard]] std::expected<QList<RoomListing>, QString> read_room_listing(int http_status,
                                                                           const QByteArray& body);

// The text of an HTTP error answer: the server's {code, error} when it sent
// one, otherwise the status.
[[nodiscard]] QString http_error_text(int http_status, const QByteArray& body);

} // namespace room
