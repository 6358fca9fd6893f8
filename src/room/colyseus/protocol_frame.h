#pragma once

#include "room/decoder/decode_error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <variant>

namespace room {

// The first byte of every WebSocket message of a room.
enum class FrameCode : std::uint8_t {
    JoinRoom = 10,
    Error = 11,
    LeaveRoom = 12,
    RoomData = 13,
    RoomState = 14,
    RoomStatePatch = 15,
    RoomDataSchema = 16,
    RoomDataBytes = 17,
    Ping = 18,
};

// The largest message (ROOM_DATA or ROOM_DATA_BYTES) the client reads. Game
// messages are a few hundred bytes; state frames have caps of their own.
inline constexpr std::size_t MAX_MESSAGE_FRAME_BYTES = 64 * 1024;

// The server's largest accepted client frame; a bigger one closes the socket.
inline constexpr qsizetype MAX_CLIENT_FRAME_BYTES = 4096;

// JOIN_ROOM: the reconnection token, the serializer id and the type
// reflection, which points into the parsed frame.
struct JoinRoomFrame {
    QString reconnection_token;
    QString serializer;
    std::span<const std::byte> handshake;
};

struct ErrorFrame {
    int code = 0;
    QString message;
};

// ROOM_DATA or ROOM_DATA_BYTES. A numeric type is keyed "i<n>". The payload
// is none when the frame ends after the type; for ROOM_DATA_BYTES it is the
// raw bytes as a QByteArray.
struct MessageFrame {
    QString type;
    QVariant payload;
};

// ROOM_STATE or ROOM_STATE_PATCH: the body after the code byte, pointing into
// the parsed frame.
struct StateFrame {
    bool is_patch = false;
    std::span<const std::byte> body;
};

struct PingFrame {};

// A code this client does not act on (the server ignores those too).
struct OtherFrame {
    std::uint8_t code = 0;
};

using ServerFrame =
    std::variant<JoinRoomFrame, ErrorFrame, MessageFrame, StateFrame, PingFrame, OtherFrame>;

// Splits one message from the server into its parts and checks the layout.
[[nodiscard]] std::expected<ServerFrame, DecodeError>
parse_server_frame(std::span<const std::byte> frame);

// The handler key of a numeric message type.
[[nodiscard]] QString numeric_message_type_key(double type);

// Frames the client sends.
[[nodiscard]] QByteArray build_join_ack();
[[nodiscard]] QByteArray build_leave_request();
[[nodiscard]] QByteArray build_ping();
// ROOM_DATA with the type as a schema string and the payload as a msgpack map.
// Fails for an empty type (the server would not read it as a string) or a
// payload it cannot encode.
[[nodiscard]] std::expected<QByteArray, QString> build_message(const QString& type,
                                                               const QVariantMap& payload);

} // namespace room
