#include "room/colyseus/matchmake_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace room {
namespace {

bool is_success(int http_status) {
    return http_status >= 200 && http_status < 300;
}

int clamped_int(const QJsonValue& value) {
    const double number = value.toDouble();
    if (!std::isfinite(number)) {
        return 0;
    }
    if (number >= std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (number <= std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(number);
}

RoomListing listing_from(const QJsonObject& entry) {
    RoomListing listing;
    listing.room_id = entry.value(QLatin1String("roomId")).toString();
    listing.client_count = clamped_int(entry.value(QLatin1String("clients")));
    const QJsonValue max_clients = entry.value(QLatin1String("maxClients"));
    // JSON null (and anything but a number) means the room sets no limit.
    if (max_clients.isDouble()) {
        listing.max_client_count = clamped_int(max_clients);
    }
    listing.metadata = entry.value(QLatin1String("metadata")).toObject().toVariantMap();
    return listing;
}

} // namespace

RoomError http_error(int http_status, const QByteArray& body) {
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse_error);
    const QJsonObject object = document.object();
    const QString error = object.value(QLatin1String("error")).toString();
    if (parse_error.error == QJsonParseError::NoError && !error.isEmpty()) {
        const QJsonValue code = object.value(QLatin1String("code"));
        const int server_code = code.isDouble() ? clamped_int(code) : http_status;
        return make_error(ErrorCode::Matchmaking, error, server_code);
    }
    return make_error(ErrorCode::HttpStatus, QStringLiteral("HTTP status %1").arg(http_status),
                      http_status);
}

std::expected<SeatReservation, RoomError> read_seat_reservation(int http_status,
                                                                const QByteArray& body) {
    if (!is_success(http_status)) {
        return std::unexpected(http_error(http_status, body));
    }
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::unexpected(make_error(ErrorCode::AnswerMalformed,
                                          QStringLiteral("the answer is not a JSON object")));
    }
    const QJsonObject object = document.object();
    // An error can also come with a success status (older servers do that).
    if (object.contains(QLatin1String("error"))) {
        return std::unexpected(http_error(http_status, body));
    }
    SeatReservation seat;
    seat.room_type = object.value(QLatin1String("name")).toString();
    seat.room_id = object.value(QLatin1String("roomId")).toString();
    seat.session_id = object.value(QLatin1String("sessionId")).toString();
    seat.process_id = object.value(QLatin1String("processId")).toString();
    seat.public_address = object.value(QLatin1String("publicAddress")).toString();
    if (seat.room_id.isEmpty() || seat.session_id.isEmpty() || seat.process_id.isEmpty()) {
        return std::unexpected(make_error(
            ErrorCode::AnswerMalformed,
            QStringLiteral("no seat reservation (roomId, sessionId or processId missing)")));
    }
    return seat;
}

std::expected<QList<RoomListing>, RoomError> read_room_listing(int http_status,
                                                               const QByteArray& body) {
    if (!is_success(http_status)) {
        return std::unexpected(http_error(http_status, body));
    }
    QList<RoomListing> listings;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray()) {
        return listings;
    }
    const QJsonArray entries = document.array();
    for (const QJsonValue& entry : entries) {
        if (entry.isObject()) {
            listings.append(listing_from(entry.toObject()));
        }
    }
    return listings;
}

} // namespace room
