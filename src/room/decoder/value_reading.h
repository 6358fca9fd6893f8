#pragma once

#include "room/decoder/operation_codes.h"
#include "room/decoder/schema_reader.h"
#include "room/state/state_node.h"
#include "room/state/wire_type.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

// How the applier reads the values of primitive fields. Inline: these run
// once per field of every frame.
namespace room::value_reading {

template <typename Bits> constexpr Bits little_endian(Bits bits) {
    if constexpr (std::endian::native == std::endian::big) {
        return std::byteswap(bits);
    }
    return bits;
}

[[gnu::always_inline]] inline double read_numeric(SchemaReader& reader, WireType type) {
    // Positions and timers are float32: test for them before the jump table.
    if (type == WireType::Float32) [[likely]] {
        return reader.read_f32();
    }
    switch (type) {
    case WireType::Number:
        return reader.read_number();
    case WireType::Int8:
        return reader.read_i8();
    case WireType::UInt8:
        return reader.read_u8();
    case WireType::Int16:
        return reader.read_i16();
    case WireType::UInt16:
        return reader.read_u16();
    case WireType::Int32:
        return reader.read_i32();
    case WireType::UInt32:
        return reader.read_u32();
    case WireType::Int64:
        return reader.read_i64();
    case WireType::UInt64:
        return reader.read_u64();
    case WireType::Float32:
        return reader.read_f32();
    case WireType::Float64:
        return reader.read_f64();
    default:
        reader.fail(ErrorCode::MalformedValue, "value of a non-numeric type read as a number");
        return 0.0;
    }
}

inline void set_string_repaired(StateValue& value, std::string_view bytes) {
    if (is_valid_utf8(bytes)) {
        value.set_string(bytes);
    } else {
        value.set_string(repair_utf8(bytes));
    }
}

// Stores the value of a number field straight from the bytes; false when the
// operation needs the general path (another operation or type, or fewer bytes
// left than the longest value).
template <typename Ref>
[[gnu::always_inline]] inline bool
store_plain_number(const Ref& fields, std::span<const std::byte> body, std::size_t& offset) {
    const auto byte = std::to_integer<std::uint8_t>(body[offset]);
    const std::size_t index = byte & 0x3f;
    if ((byte & 0xc0) != OP_ADD || index >= fields.plain_count || body.size() - offset < 9) {
        return false;
    }
    const std::byte* value = body.data() + offset + 1;
    StateValue& slot = fields.plain_values[index];
    switch (fields.plain_types[index].wire) {
    case WireType::Float32: {
        std::uint32_t bits = 0;
        std::memcpy(&bits, value, sizeof bits);
        slot.set_number(std::bit_cast<float>(little_endian(bits)));
        offset += 5;
        return true;
    }
    case WireType::Float64: {
        std::uint64_t bits = 0;
        std::memcpy(&bits, value, sizeof bits);
        slot.set_number(std::bit_cast<double>(little_endian(bits)));
        offset += 9;
        return true;
    }
    case WireType::UInt8:
        slot.set_number(std::to_integer<std::uint8_t>(*value));
        offset += 2;
        return true;
    default:
        return false;
    }
}

} // namespace room::value_reading
