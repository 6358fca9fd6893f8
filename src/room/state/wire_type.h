#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace room {

// The wire types of the synchronised state. Primitive names follow the
// server's type reflection ("string", "uint8", ...); the three container kinds
// and the single reference carry an element type next to them.
enum class WireType : std::uint8_t {
    String,
    Number,
    Boolean,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float32,
    Float64,
    Ref,
    Array,
    Map,
};

[[nodiscard]] constexpr bool is_primitive(WireType type) {
    return type != WireType::Ref && type != WireType::Array && type != WireType::Map;
}

// The reflection name of a primitive ("float32") or container ("array").
[[nodiscard]] std::string_view wire_type_name(WireType type);
// Parses a reflection name; none for a name this client does not speak.
[[nodiscard]] std::optional<WireType> wire_type_from_name(std::string_view name);

} // namespace room
