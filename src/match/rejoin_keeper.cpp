/*
 * Decides when the rejoin ticket of one room is written, marked alive or cleared. Changes of
 * token, phase and own figure lead to keep(), which writes at once or leaves _unsaved set for
 * on_frame() to finish later; the frame clock also drives the alive marks. follow_phase() suspends
 * this while the match is finished, whereas clear() ends it for good. The room is held weakly, so
 * the keeper does not prolong its life, while the ticket is a reference that must outlive the
 * keeper.
 */
#include "match/rejoin_keeper.h"

#include "match/state_reading.h"
#include "platform/frame_loop.h"
#include "platform/log_line.h"
#include "room/room.h"
#include "settings/rejoin_ticket.h"

namespace match {
namespace {

void report(settings::ConfigError error, const char* what) {
    if (error != settings::ConfigError::none) {
        // The token itself is never printed.
        platform::log_line(QStringLiteral("[Rejoin] %1: %2")
                               .arg(QString::fromUtf8(what))
                               .arg(settings::error_code(error)));
    }
}

} // namespace

RejoinKeeper::RejoinKeeper(std::shared_ptr<room::Room> room, const settings::RejoinTicket& ticket,
                           platform::FrameLoop& frame_loop, QObject* parent)
    : QObject(parent), _room(room), _ticket(ticket) {
    if (room == nullptr) {
        return;
    }
    // A rejoin after a crash comes back in the same session; the server told
    // the figure to the run that crashed, so it is taken from its ticket.
    if (const auto earlier = _ticket.load(); earlier && earlier->room_id == room->room_id() &&
                                             !earlier->session_id.isEmpty() &&
                                             earlier->session_id == room->session_id()) {
        // Two copies are needed: _earlier_entity_id stays as read, while _entity_id follows later
        // changes and goes out with the first write below, which would otherwise replace the
        // stored figure with an empty one.
        _earlier_entity_id = earlier->entity_id;
        _entity_id = earlier->entity_id;
    }
    connect(room.get(), &room::Room::reconnection_token_changed, this, &RejoinKeeper::keep);
    connect(room.get(), &room::Room::state_changed, this, &RejoinKeeper::follow_phase);
    connect(room.get(), &room::Room::left, this, &RejoinKeeper::clear);
    connect(&frame_loop, &platform::FrameLoop::frame, this, &RejoinKeeper::on_frame);
    // The match may already be finished when the room is handed over, so the phase is read before
    // the first write.
    follow_phase();
    if (!_finished) {
        keep();
    }
}

RejoinKeeper::~RejoinKeeper() {
    // An orderly end (the screen goes, the program quits) is no crash: the
    // ticket is only for a program that stopped without this running.
    clear();
}

void RejoinKeeper::set_own_entity_id(const QString& entity_id) {
    if (entity_id == _entity_id) {
        return;
    }
    _entity_id = entity_id;
    keep();
}

bool RejoinKeeper::active() const {
    const auto room = _room.lock();
    return room != nullptr && !_cleared && !_finished && !room->reconnection_token().isEmpty();
}

void RejoinKeeper::keep() {
    if (!active()) {
        return;
    }
    _unsaved = true;
    if (_since_save_sec >= MIN_SAVE_INTERVAL_SEC) {
        save_now();
    }
}

void RejoinKeeper::save_now() {
    // Callers check active() first, so the lock is not null here.
    const auto room = _room.lock();
    _unsaved = false;
    _since_save_sec = 0.0;
    _since_alive_sec = 0.0;
    report(
        _ticket.keep(room->room_id(), room->reconnection_token(), room->session_id(), _entity_id),
        "保存重新加入信息失败");
}

void RejoinKeeper::on_frame(double delta_sec) {
    // Both clocks run even while the keeper is inactive, so a rematch after a longer pause is
    // written without waiting.
    _since_save_sec += delta_sec;
    _since_alive_sec += delta_sec;
    if (!active()) {
        return;
    }
    // A change 0.4 s after a write waits about 0.6 s more and goes out here with the values
    // current by then. A write also restarts the alive clock, so the marks are spaced from the
    // latest write.
    if (_unsaved && _since_save_sec >= MIN_SAVE_INTERVAL_SEC) {
        save_now();
    } else if (_since_alive_sec >= ALIVE_MARK_INTERVAL_SEC) {
        _since_alive_sec = 0.0;
        report(_ticket.mark_alive(), "标记重新加入信息失败");
    }
}

void RejoinKeeper::clear() {
    if (_cleared) {
        return;
    }
    // Not reset anywhere: a later call, such as the destructor's, returns early, and active()
    // stays false.
    _cleared = true;
    if (const auto room = _room.lock()) {
        disconnect(room.get(), nullptr, this, nullptr);
    }
    report(_ticket.clear(), "清除重新加入信息失败");
}

void RejoinKeeper::follow_phase() {
    const auto room = _room.lock();
    if (room == nullptr || _cleared || room->state() == nullptr) {
        return;
    }
    const bool finished = room_phase(room->state()->field("phase")) == RoomPhase::Finished;
    if (finished == _finished) {
        return;
    }
    _finished = finished;
    if (finished) {
        _unsaved = false;
        report(_ticket.clear(), "清除重新加入信息失败");
    } else {
        keep();
    }
}

} // namespace match
