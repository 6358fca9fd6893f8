/*
 * Ties the match screen to one room, from sharing the holder's room to letting it go.
 * take_held_room() must succeed before bind(), which wires the room's signals and field
 * notifications to this object, the rejoin keeper and the refresh scheduler. The endings in
 * _on_left(), _on_error(), abandon() and a leave() without a room all go through _let_go() before
 * they emit ended(), so its receiver finds room() null.
 */
#include "match/room_membership.h"

#include "match/messages.h"
#include "match/refresh_scheduler.h"
#include "match/rejoin_keeper.h"
#include "room/error/room_error.h"
#include "room/room.h"
#include "room/room_holder.h"

#include <utility>

namespace match {

RoomMembership::RoomMembership(room::RoomHolder& holder, platform::FrameLoop& frame_loop,
                               QObject* parent)
    : QObject(parent), _holder(holder), _frame_loop(frame_loop) {}

RoomMembership::~RoomMembership() {
    // The room outlives the screen.
    _release_room();
}

bool RoomMembership::take_held_room() {
    if (!_holder.has_room()) {
        return false;
    }
    _client = _holder.client;
    _room = _holder.room;
    return true;
}

// Needs a room from take_held_room(), since _room is used unchecked. The handlers hold a reference
// to refreshes, so the scheduler must live until _release_room() removes them.
void RoomMembership::bind(std::span<const char* const> notification_keys,
                          RefreshScheduler& refreshes) {
    connect(_room.get(), &room::Room::error_raised, this, &RoomMembership::_on_error);
    connect(_room.get(), &room::Room::left, this, &RoomMembership::_on_left);
    connect(_room.get(), &room::Room::reconnecting, this,
            [this](int attempt) { emit reconnecting_changed(attempt); });
    connect(_room.get(), &room::Room::reconnected, this,
            [this] { emit reconnecting_changed(std::nullopt); });
    connect(_room.get(), &room::Room::latency_changed, this,
            [this](int latency_ms) { emit latency_changed(latency_ms); });
    // A room handed over mid-way shows what it already knows.
    if (_room->is_reconnecting()) {
        // The room is asked whether it is reconnecting, not for the number of the attempt, so 1 is
        // shown until the next reconnecting signal.
        emit reconnecting_changed(1);
    }
    if (const auto latency = _room->latency_ms()) {
        emit latency_changed(latency);
    }
    if (_rejoin_ticket != nullptr) {
        // Created before the state_changed connection below, so that on a state change the keeper
        // follows the phase before the refresh runs.
        _rejoin_keeper = std::make_unique<RejoinKeeper>(_room, *_rejoin_ticket, _frame_loop);
    }
    _bound = true;

    for (const char* key : notification_keys) {
        _room->on_field(QString::fromLatin1(key), [this, &refreshes](const room::FieldChange&) {
            refreshes.field_notified(_room != nullptr && _room->is_delivering_update());
        });
    }
    connect(_room.get(), &room::Room::state_changed, this,
            [&refreshes] { refreshes.update_applied(); });
}

QString RoomMembership::earlier_entity_id() const {
    return _rejoin_keeper != nullptr ? _rejoin_keeper->earlier_entity_id() : QString();
}

void RoomMembership::keep_own_entity_id(const QString& entity_id) {
    if (_rejoin_keeper != nullptr) {
        _rejoin_keeper->set_own_entity_id(entity_id);
    }
}

void RoomMembership::send(const OutgoingMessage& message) {
    if (_room != nullptr) {
        messages::send(*_room, message);
    }
}

void RoomMembership::leave() {
    if (!_bound) {
        return;
    }
    if (_room != nullptr) {
        // Set before the call, so that a leave event raised within it already reads as on purpose.
        _leave_requested = true;
        // The screen changes when the room's leave event comes.
        _room->leave();
        return;
    }
    _let_go(/*keep_client=*/false);
    emit ended(Ending::Failed, QString());
}

void RoomMembership::abandon(const room::RoomError& reason) {
    room::log_error(reason);
    // The server frees the seat at once; the room's own end is not waited for.
    _room->leave();
    // This also disconnects the room's left signal, so a later end of the room does not reach
    // _on_left() and emit ended() a second time.
    _let_go(/*keep_client=*/false);
    _hide_connection_health();
    emit ended(Ending::Lost, room::player_sentence(reason));
}

void RoomMembership::_on_left() {
    // Read first: _let_go() moves _room away, and the reason could not be reached through it
    // afterwards.
    const std::optional<room::RoomError> reason =
        _room != nullptr ? _room->leave_reason() : std::nullopt;
    const bool on_purpose = std::exchange(_leave_requested, false);
    // The room browser lists rooms with the same client.
    _let_go(/*keep_client=*/on_purpose);
    _hide_connection_health();
    if (on_purpose) {
        emit ended(Ending::LeftOnPurpose, QString());
    } else {
        emit ended(Ending::Lost, reason ? room::player_sentence(*reason)
                                        : QStringLiteral("与服务器的连接已断开"));
    }
}

void RoomMembership::_on_error() {
    _let_go(/*keep_client=*/false);
    emit ended(Ending::Failed, QString());
}

void RoomMembership::_let_go(bool keep_client) {
    _holder.clear_room();
    if (!keep_client) {
        // _client still shares the client taken with the room, so dropping the holder's share does
        // not destroy it while a signal of the room may be running.
        _holder.client.reset();
    }
    _release_room();
}

void RoomMembership::_release_room() {
    // The destructor comes here again after _let_go(); returning early keeps the null _room from
    // overwriting _released_room.
    if (_room == nullptr) {
        return;
    }
    _room->clear_handlers();
    disconnect(_room.get(), nullptr, this, nullptr);
    _released_room = std::move(_room);
}

void RoomMembership::_hide_connection_health() {
    emit reconnecting_changed(std::nullopt);
    emit latency_changed(std::nullopt);
}

} // namespace match
