#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace room {
class Room;
}

namespace match {

// One message to the server: its type and its payload dictionary.
struct OutgoingMessage {
    QString type;
    QVariantMap payload;

    friend bool operator==(const OutgoingMessage&, const OutgoingMessage&) = default;
};

// Every message the client exchanges with the game server, in one place: a
// builder for each message it sends, and the names and payload readers of
// the server messages it handles. Nothing else spells a message type or a
// payload key, so a misspelt one cannot compile.
namespace messages {

// Client to server. None has a reply; the effect shows in the room state
// or in a server message.

// The input direction: a direction code 0 to 7, or 8 to stop.
[[nodiscard]] OutgoingMessage move(int dir);
[[nodiscard]] OutgoingMessage oath();
[[nodiscard]] OutgoingMessage suspicion();
// A bomb for the figure with this entity id.
[[nodiscard]] OutgoingMessage place_bomb(const QString& target_id);
[[nodiscard]] OutgoingMessage defuse();
// Toggles the seat's ready flag.
[[nodiscard]] OutgoingMessage ready();
[[nodiscard]] OutgoingMessage set_capacity(int capacity);
[[nodiscard]] OutgoingMessage set_bot_count(int bot_count);
[[nodiscard]] OutgoingMessage set_nickname(const QString& nickname);
[[nodiscard]] OutgoingMessage rematch();

// Sends a built message through the room.
void send(room::Room& room, const OutgoingMessage& message);

// Server to client: the only types the client registers handlers for.
enum class Incoming {
    Assign,
    Eliminated,
    DefusePunishment,
    DefuseBlocked,
};

// The type name on the wire.
[[nodiscard]] QString type_name(Incoming type);

// The player's own entity id from "assign"; none when the payload is not a
// dictionary holding "entityId", and then the message is ignored.
[[nodiscard]] std::optional<QString> assigned_entity_id(const QVariant& payload);
// The feed text of "eliminated"; none when the payload is not a dictionary
// holding "message", and then the message is ignored.
[[nodiscard]] std::optional<QString> elimination_message(const QVariant& payload);
// The optional "message" of "defuse_punishment" and "defuse_blocked"; empty
// when the payload is not a dictionary or holds none.
[[nodiscard]] QString optional_message(const QVariant& payload);

} // namespace messages

} // namespace match
