/*
 * Builds outgoing messages as plain type and payload values, which reach the network only when
 * handed to send, so they can be compared without a room. For incoming messages it gives the wire
 * names and turns untyped payloads into text, checking the payload's shape before reading a key.
 */
#include "match/messages.h"

#include "room/room.h"

#include <QMetaType>

namespace match::messages {

namespace {

// Payload keys.
const QString DIR = QStringLiteral("dir");
const QString TARGET_ID = QStringLiteral("targetId");
const QString CAPACITY = QStringLiteral("capacity");
const QString BOT_COUNT = QStringLiteral("botCount");
const QString NICKNAME = QStringLiteral("nickname");
const QString ENTITY_ID = QStringLiteral("entityId");
const QString MESSAGE = QStringLiteral("message");

// Looks at the stored type itself, so an invalid variant or one holding a bare string or list is
// refused before any key lookup.
bool is_dictionary(const QVariant& payload) {
    return payload.metaType().id() == QMetaType::QVariantMap;
}

} // namespace

OutgoingMessage move(int dir) {
    // The code goes out as given, with no range check here: move(8) becomes type "move" with
    // payload dir = 8.
    return {QStringLiteral("move"), {{DIR, dir}}};
}

OutgoingMessage oath() {
    return {QStringLiteral("oath"), {}};
}

OutgoingMessage suspicion() {
    return {QStringLiteral("suspicion"), {}};
}

OutgoingMessage place_bomb(const QString& target_id) {
    return {QStringLiteral("placeBomb"), {{TARGET_ID, target_id}}};
}

OutgoingMessage defuse() {
    return {QStringLiteral("defuse"), {}};
}

OutgoingMessage ready() {
    return {QStringLiteral("ready"), {}};
}

OutgoingMessage set_capacity(int capacity) {
    return {QStringLiteral("setCapacity"), {{CAPACITY, capacity}}};
}

OutgoingMessage set_bot_count(int bot_count) {
    return {QStringLiteral("setBotCount"), {{BOT_COUNT, bot_count}}};
}

OutgoingMessage set_nickname(const QString& nickname) {
    return {QStringLiteral("setNickname"), {{NICKNAME, nickname}}};
}

OutgoingMessage rematch() {
    return {QStringLiteral("rematch"), {}};
}

void send(room::Room& room, const OutgoingMessage& message) {
    room.send(message.type, message.payload);
}

QString type_name(Incoming type) {
    switch (type) {
    case Incoming::Assign:
        return QStringLiteral("assign");
    case Incoming::Eliminated:
        return QStringLiteral("eliminated");
    case Incoming::DefusePunishment:
        return QStringLiteral("defuse_punishment");
    case Incoming::DefuseBlocked:
        return QStringLiteral("defuse_blocked");
    }
    // Reached only by a value outside the enumerators, since each of them returns above; a new
    // enumerator needs its own case or it would get an empty name.
    return {};
}

std::optional<QString> assigned_entity_id(const QVariant& payload) {
    if (!is_dictionary(payload)) {
        return std::nullopt;
    }
    // The map is held in a local because the iterator below points into it.
    const QVariantMap fields = payload.toMap();
    const auto found = fields.constFind(ENTITY_ID);
    if (found == fields.cend()) {
        return std::nullopt;
    }
    // A key that is present with an empty value yields an empty string, not nullopt; only a
    // missing key does that.
    return found->toString();
}

std::optional<QString> elimination_message(const QVariant& payload) {
    if (!is_dictionary(payload)) {
        return std::nullopt;
    }
    const QVariantMap fields = payload.toMap();
    const auto found = fields.constFind(MESSAGE);
    if (found == fields.cend()) {
        return std::nullopt;
    }
    return found->toString();
}

QString optional_message(const QVariant& payload) {
    // A missing key gives an invalid variant, whose text is empty, so callers cannot tell an
    // absent message from an empty one.
    return is_dictionary(payload) ? payload.toMap().value(MESSAGE).toString() : QString();
}

} // namespace match::messages
