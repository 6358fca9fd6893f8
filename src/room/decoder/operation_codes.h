#pragma once

#include <cstdint>

namespace room {

// Operation codes of the schema 4 encoding. On collections the full byte is
// the operation; on records the top two bits are, and the low six the field.
inline constexpr std::uint8_t OP_DELETE = 0x40;
inline constexpr std::uint8_t OP_ADD = 0x80;
inline constexpr std::uint8_t OP_DELETE_AND_MOVE = 0x60;
inline constexpr std::uint8_t OP_DELETE_AND_ADD = 0xc0;
inline constexpr std::uint8_t OP_CLEAR = 0x0a;
inline constexpr std::uint8_t OP_REVERSE = 0x0f;
inline constexpr std::uint8_t OP_DELETE_BY_REFID = 0x21;
inline constexpr std::uint8_t OP_ADD_BY_REFID = 0x81;
// The byte before the refId of the instance the next operations apply to.
inline constexpr int SWITCH_TO_STRUCTURE = 0xff;
// The byte before the type id of a record of a subtype.
inline constexpr int TYPE_ID_MARKER = 0xd5;

constexpr bool has_add(std::uint8_t op) {
    return (op & OP_ADD) == OP_ADD;
}
constexpr bool has_delete(std::uint8_t op) {
    return (op & OP_DELETE) == OP_DELETE;
}

} // namespace room
