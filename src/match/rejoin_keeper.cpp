#include "match/rejoin_keeper.h"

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
                           QObject* parent)
    : QObject(parent), _room(room), _ticket(ticket) {
    if (room == nullptr) {
        return;
    }
    connect(room.get(), &room::Room::reconnection_token_changed, this, &RejoinKeeper::keep);
    connect(room.get(), &room::Room::state_changed, this, &RejoinKeeper::follow_phase);
    connect(room.get(), &room::Room::left, this, &RejoinKeeper::clear);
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

void RejoinKeeper::keep() {
    const auto room = _room.lock();
    if (room == nullptr || _cleared || _finished || room->reconnection_token().isEmpty()) {
        return;
    }
    report(_ticket.keep(room->room_id(), room->reconnection_token()), "保存重新加入信息失败");
}

void RejoinKeeper::clear() {
    if (_cleared) {
        return;
    }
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
    const bool finished = room->state()->field("phase").to_qstring() == QLatin1String("finished");
    if (finished == _finished) {
        return;
    }
    _finished = finished;
    if (finished) {
        report(_ticket.clear(), "清除重新加入信息失败");
    } else {
        keep();
    }
}

} // namespace match
