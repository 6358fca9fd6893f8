#include "room/room.h"

namespace room {

void Room::on_field(const QString& key, FieldHandler handler) {
    _field_handlers[key].push_back(std::move(handler));
}

void Room::on_message(const QString& type, MessageHandler handler) {
    _message_handlers.insert(type, std::move(handler));
}

void Room::clear_handlers() {
    _field_handlers.clear();
    _message_handlers.clear();
}

void Room::notify_field(const QString& key, const FieldChange& change) {
    const auto it = _field_handlers.constFind(key);
    if (it == _field_handlers.cend()) {
        return;
    }
    // A handler may register or clear handlers; run over a copy.
    const std::vector<FieldHandler> handlers = it.value();
    for (const auto& handler : handlers) {
        handler(change);
    }
}

void Room::deliver_message(const QString& type, const QVariant& payload) {
    const auto it = _message_handlers.constFind(type);
    if (it == _message_handlers.cend()) {
        return;
    }
    const MessageHandler handler = it.value();
    handler(payload);
}

} // namespace room
