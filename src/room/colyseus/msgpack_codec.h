#pragma once

#include "room/decoder/decode_error.h"

#include <QByteArray>
#include <QVariant>

#include <cstddef>
#include <expected>
#include <span>

namespace room {

// Nesting deeper than this is refused: no message of ours nests anywhere near
// it, and it bounds the reader's work on hostile input.
inline constexpr int MSGPACK_MAX_DEPTH = 32;

// Reads exactly one msgpack value that fills `bytes`. The result:
// nil, fixext1 of type 0 (the server's "undefined") and every extension other
// than the timestamp are an invalid QVariant (none); booleans bool; integers
// qint64 (quint64 above its range); floats double; str QString (invalid UTF-8
// replaced); bin QByteArray; the timestamp extension (type -1) a UTC
// QDateTime; arrays QVariantList; maps QVariantMap (scalar keys as text).
// Truncated input, trailing bytes, a container key, nesting beyond
// MSGPACK_MAX_DEPTH or a length beyond the input are errors.
[[nodiscard]] std::expected<QVariant, DecodeError> decode_msgpack(std::span<const std::byte> bytes);

// Writes a value of the kinds the client sends: maps (QVariantMap,
// QVariantHash), lists (QVariantList, QStringList), strings, booleans,
// integers, doubles, QByteArray (bin), QDateTime (timestamp) and none (nil).
// Any other type is an error naming it.
[[nodiscard]] std::expected<QByteArray, QString> encode_msgpack(const QVariant& value);

} // namespace room
