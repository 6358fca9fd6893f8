/*
 * Turns one WebSocket message of a room into a typed ServerFrame and builds the frames the client
 * sends. parse_server_frame looks at the code byte and hands a SchemaReader standing just behind
 * it to the parser for that layout. The parsers advance this one reader, so their reads must
 * follow the order on the wire, and rest_of yields what is left. Join and state frames hold spans
 * into the caller's buffer, which must outlive them; strings and raw message payloads are copied.
 */
#include "room/colyseus/protocol_frame.h"

#include "room/colyseus/msgpack_codec.h"
#include "room/decoder/schema_reader.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace room {
namespace {

DecodeError frame_error(const QString& what, ErrorCode code = ErrorCode::MalformedFrame) {
    return make_error(code, what);
}

QString text_of(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A string with a one-byte length, as JOIN_ROOM carries its token and serializer.
std::optional<QString> read_short_string(SchemaReader& reader) {
    // The length counts UTF-8 bytes, not characters. A length of 0 gives an empty string, which is
    // a valid result and differs from nullopt.
    const std::size_t length = reader.read_u8();
    // Must come before subspan, whose behaviour is undefined when the range runs past the end of
    // the bytes.
    if (reader.failed() || reader.remaining() < length) {
        return std::nullopt;
    }
    const auto bytes = reader.bytes().subspan(reader.offset(), length);
    // The bytes were taken from the span, not read, so the reader has to be moved past them by
    // hand for the next field.
    reader.seek(reader.offset() + length);
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

// Does not move the reader, so its offset still marks where the returned bytes start;
// parse_message relies on this for error offsets.
std::span<const std::byte> rest_of(const SchemaReader& reader) {
    // The clamp keeps subspan within its precondition; a reader at the end gives an empty span.
    return reader.bytes().subspan(std::min(reader.offset(), reader.bytes().size()));
}

std::expected<ServerFrame, DecodeError> parse_join_room(SchemaReader& reader) {
    JoinRoomFrame join;
    auto token = read_short_string(reader);
    // The second string is read only when the first one was, so the single check of serializer
    // below covers both, and token can be dereferenced after it.
    auto serializer = token ? read_short_string(reader) : std::nullopt;
    if (!serializer) {
        return std::unexpected(
            frame_error(QStringLiteral("truncated JOIN_ROOM frame"), ErrorCode::Truncated));
    }
    join.reconnection_token = std::move(*token);
    join.serializer = std::move(*serializer);
    // Whatever follows the two strings is the handshake; it is empty when the frame ends there.
    join.handshake = rest_of(reader);
    return join;
}

std::expected<ServerFrame, DecodeError> parse_error(SchemaReader& reader) {
    const double code = reader.read_number();
    const std::string_view message = reader.read_string_bytes();
    // Both reads come before this one check, so the text view must not be used above it.
    if (reader.failed()) {
        return std::unexpected(
            frame_error(QStringLiteral("truncated ERROR frame"), ErrorCode::Truncated));
    }
    if (!reader.at_end()) {
        return std::unexpected(frame_error(QStringLiteral("extra bytes after an ERROR frame")));
    }
    ErrorFrame error;
    // Casting a NaN or a double outside int's range is undefined, so such a code is left at 0 and
    // the message is still delivered. For example, 4002 is stored as it is, while 3000000000
    // leaves 0.
    if (std::isfinite(code) && code >= std::numeric_limits<int>::min() &&
        code <= std::numeric_limits<int>::max()) {
        error.code = static_cast<int>(code);
    }
    error.message = text_of(message);
    return error;
}

std::expected<ServerFrame, DecodeError> parse_message(SchemaReader& reader, bool raw_bytes) {
    if (reader.at_end()) {
        return std::unexpected(frame_error(QStringLiteral("message frame without a type")));
    }
    MessageFrame message;
    // The type is a string or a number on the wire. The string "chat" stays "chat", and the number
    // 7 becomes the key "i7".
    if (reader.next_is_string()) {
        message.type = text_of(reader.read_string_bytes());
    } else {
        message.type = numeric_message_type_key(reader.read_number());
    }
    if (reader.failed()) {
        return std::unexpected(frame_error(QStringLiteral("bad message type")));
    }
    const auto payload = rest_of(reader);
    // Covers both kinds of message: without payload bytes the QVariant stays invalid, so an empty
    // ROOM_DATA_BYTES body does not become an empty QByteArray.
    if (payload.empty()) {
        return message;
    }
    if (raw_bytes) {
        // This constructor copies the bytes, so the message does not depend on the frame's buffer.
        message.payload = QByteArray(reinterpret_cast<const char*>(payload.data()),
                                     static_cast<qsizetype>(payload.size()));
        return message;
    }
    auto decoded = decode_msgpack(payload);
    if (!decoded) {
        DecodeError failure = decoded.error();
        failure.detail = QStringLiteral("message \"%1\": %2").arg(message.type, failure.detail);
        // decode_msgpack sees only the payload and counts from its start. With a code byte and the
        // type "ab" (one length byte and two letters) the payload starts at 4, so an error at
        // payload offset 2 is reported at 6.
        if (failure.offset) {
            // From the start of the frame, like every other offset.
            *failure.offset += reader.offset();
        }
        return std::unexpected(std::move(failure));
    }
    message.payload = std::move(*decoded);
    return message;
}

// Writes the string header in its shortest form and then the bytes. Lengths of two or four bytes
// go low byte first, unlike standard msgpack: 300 bytes (0x012c) are written as da 2c 01.
void append_schema_string(QByteArray& out, const QByteArray& utf8) {
    const auto size = static_cast<std::uint32_t>(utf8.size());
    if (size < 32) {
        // Up to 31 the length fits in the low five bits of the marker, so 5 bytes give 0xa5; 32
        // bytes already need the form d9 20.
        out.append(static_cast<char>(0xa0 | size));
    } else if (size <= 0xff) {
        out.append(static_cast<char>(0xd9));
        out.append(static_cast<char>(size));
    } else if (size <= 0xffff) {
        out.append(static_cast<char>(0xda));
        out.append(static_cast<char>(size & 0xff));
        out.append(static_cast<char>(size >> 8));
    } else {
        out.append(static_cast<char>(0xdb));
        for (int shift = 0; shift < 32; shift += 8) {
            out.append(static_cast<char>((size >> shift) & 0xff));
        }
    }
    out.append(utf8);
}

QByteArray single_byte(FrameCode code) {
    return QByteArray(1, static_cast<char>(code));
}

} // namespace

std::expected<ServerFrame, DecodeError> parse_server_frame(std::span<const std::byte> frame) {
    // Must stay ahead of the read of frame[0] below.
    if (frame.empty()) {
        return std::unexpected(frame_error(QStringLiteral("empty frame")));
    }
    // The reader gets the whole frame and starts at 1, instead of getting a span without the code
    // byte, so its offsets count from the start of the frame.
    SchemaReader reader(frame, 1);
    const auto code = static_cast<std::uint8_t>(frame[0]);
    const bool is_message = code == static_cast<std::uint8_t>(FrameCode::RoomData) ||
                            code == static_cast<std::uint8_t>(FrameCode::RoomDataBytes);
    // The size includes the code byte and the type: a frame of 65536 bytes passes, one of 65537 is
    // refused. State frames are not limited here.
    if (is_message && frame.size() > MAX_MESSAGE_FRAME_BYTES) {
        // Decoding first would let a small message of nils take a hundred
        // times its size in memory.
        return std::unexpected(
            frame_error(QStringLiteral("message of %1 bytes, the limit is %2 bytes")
                            .arg(frame.size())
                            .arg(MAX_MESSAGE_FRAME_BYTES),
                        ErrorCode::MessageTooLarge));
    }
    // The enum has a fixed underlying type, so casting any byte to it is valid. Codes without a
    // case, LeaveRoom and RoomDataSchema among them, become an OtherFrame and not an error.
    switch (static_cast<FrameCode>(code)) {
    case FrameCode::JoinRoom:
        return parse_join_room(reader);
    case FrameCode::Error:
        return parse_error(reader);
    case FrameCode::RoomData:
        return parse_message(reader, false);
    case FrameCode::RoomDataBytes:
        return parse_message(reader, true);
    case FrameCode::RoomState:
        return StateFrame{false, rest_of(reader)};
    case FrameCode::RoomStatePatch:
        return StateFrame{true, rest_of(reader)};
    case FrameCode::Ping:
        return PingFrame{};
    default:
        return OtherFrame{code};
    }
}

QString numeric_message_type_key(double type) {
    // Below 2^53 a double holds each integer exactly and the cast to qint64 cannot overflow. So
    // 3.0 gives "i3", while 2.5 takes the other branch and gives "i2.5".
    const bool integral =
        std::isfinite(type) && std::trunc(type) == type && std::fabs(type) < 9007199254740992.0;
    const QString number = integral ? QString::number(static_cast<qint64>(type))
                                    : QString::number(type, 'g', QLocale::FloatingPointShortest);
    return QStringLiteral("i") + number;
}

QByteArray build_join_ack() {
    return single_byte(FrameCode::JoinRoom);
}

QByteArray build_leave_request() {
    return single_byte(FrameCode::LeaveRoom);
}

QByteArray build_ping() {
    return single_byte(FrameCode::Ping);
}

std::expected<QByteArray, QString> build_message(const QString& type, const QVariantMap& payload) {
    if (type.isEmpty()) {
        return std::unexpected(QStringLiteral("a message needs a type"));
    }
    // Encoding comes before the frame is started, so a payload that fails leaves nothing half
    // built.
    auto body = encode_msgpack(payload);
    if (!body) {
        return std::unexpected(body.error());
    }
    QByteArray frame = single_byte(FrameCode::RoomData);
    // The type is converted first because the header counts UTF-8 bytes: "é" has length 2.
    append_schema_string(frame, type.toUtf8());
    frame.append(*body);
    return frame;
}

} // namespace room
