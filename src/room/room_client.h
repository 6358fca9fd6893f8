#pragma once

#include "room/pending_result.h"
#include "room/state/record_type.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace room {

// The room service as the screens see it: listing, create and join. Each
// operation returns a pending result that the caller owns; dropping it (e.g.
// with the screen that holds it) cancels the operation.
class RoomClient : public QObject {
    Q_OBJECT
public:
    explicit RoomClient(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] virtual QString endpoint() const = 0;

    [[nodiscard]] virtual std::unique_ptr<PendingResult> list_rooms(const QString& room_type) = 0;
    // root_type: the record type the room's state must have; the join fails
    // when the server's state does not match it. It is referred to, not
    // copied: it must outlive the operation and the joined room (the schema
    // declarations, e.g. schemas::game_state_type(), live for the process).
    [[nodiscard]] virtual std::unique_ptr<PendingResult>
    create_room(const RecordType& root_type, const QString& room_type,
                const QVariantMap& options) = 0;
    [[nodiscard]] virtual std::unique_ptr<PendingResult>
    join_by_id(const RecordType& root_type, const QString& room_id, const QVariantMap& options) = 0;
    [[nodiscard]] virtual std::unique_ptr<PendingResult>
    join_or_create(const RecordType& root_type, const QString& room_type,
                   const QVariantMap& options) = 0;

    // Whether the server still keeps this player's seat in the room for the
    // token (the seat of a connection lost or a program stopped, for a short
    // while). Succeeds when it does, without taking the seat; fails when it
    // no longer does or cannot say.
    [[nodiscard]] virtual std::unique_ptr<PendingResult>
    check_seat_kept(const QString& room_id, const QString& reconnection_token) = 0;
    // Takes that seat again, in the same session; data is the joined room.
    [[nodiscard]] virtual std::unique_ptr<PendingResult>
    rejoin(const RecordType& root_type, const QString& room_id,
           const QString& reconnection_token) = 0;
};

} // namespace room
