#include "room/colyseus/matchmake_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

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

// One entry of a listing while the newest are picked.
struct ListingCandidate {
    QString created_at;
    qsizetype index = 0;
};

// The server writes the creation time in JavaScript's ISO form
// (2026-12-30T03:37:00.272Z), whose text order is its time order; an entry
// without one reads as the empty text, older than any.
QString created_at(const QJsonObject& entry) {
    return entry.value(QLatin1String("createdAt")).toString();
}

// Whether a is newer than b: created later, or at the same time and listed
// later.
bool is_newer(const ListingCandidate& a, const ListingCandidate& b) {
    if (a.created_at != b.created_at) {
        return a.created_at > b.created_at;
    }
    return a.index > b.index;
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

std::expected<KeptListing, RoomError> read_room_listing(int http_status, const QByteArray& body) {
    if (!is_success(http_status)) {
        return std::unexpected(http_error(http_status, body));
    }
    KeptListing kept;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray()) {
        return kept;
    }
    const QJsonArray entries = document.array();
    // The newest entries seen so far, as a heap with the oldest of them on
    // top: each further entry costs one comparison with it, and only the
    // kept ones are read in full. The list is read from its end: servers
    // list rooms oldest first, or all with the same time, so the newest come
    // first and the rest fail that one comparison without touching the heap.
    std::vector<ListingCandidate> newest;
    newest.reserve(static_cast<std::size_t>(std::min(entries.size(), LISTING_KEPT_MAX)));
    qsizetype objects = 0;
    for (qsizetype index = entries.size() - 1; index >= 0; --index) {
        const QJsonValue entry = entries.at(index);
        if (!entry.isObject()) {
            continue;
        }
        ++objects;
        ListingCandidate candidate{created_at(entry.toObject()), index};
        if (std::cmp_less(newest.size(), LISTING_KEPT_MAX)) {
            newest.push_back(std::move(candidate));
            std::push_heap(newest.begin(), newest.end(), is_newer);
        } else if (is_newer(candidate, newest.front())) {
            std::pop_heap(newest.begin(), newest.end(), is_newer);
            newest.back() = std::move(candidate);
            std::push_heap(newest.begin(), newest.end(), is_newer);
        }
    }
    // Shown in the server's order.
    std::sort(
        newest.begin(), newest.end(),
        [](const ListingCandidate& a, const ListingCandidate& b) { return a.index < b.index; });
    kept.entries.reserve(static_cast<qsizetype>(newest.size()));
    for (const ListingCandidate& candidate : newest) {
        kept.entries.append(listing_from(entries.at(candidate.index).toObject()));
    }
    kept.left_out = objects - kept.entries.size();
    return kept;
}

} // namespace room
