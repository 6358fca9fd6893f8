/*
 * Translates between wire types and their reflection names by scanning one table in either
 * direction, so both directions always agree.
 */
#include "room/state/wire_type.h"

#include <array>
#include <utility>

namespace room {

namespace {

// A type added to the enum needs a row here and a larger array size; without a row it is named
// "unknown" and cannot be parsed.
constexpr std::array<std::pair<WireType, std::string_view>, 16> NAMES{{
    {WireType::String, "string"},
    {WireType::Number, "number"},
    {WireType::Boolean, "boolean"},
    {WireType::Int8, "int8"},
    {WireType::UInt8, "uint8"},
    {WireType::Int16, "int16"},
    {WireType::UInt16, "uint16"},
    {WireType::Int32, "int32"},
    {WireType::UInt32, "uint32"},
    {WireType::Int64, "int64"},
    {WireType::UInt64, "uint64"},
    {WireType::Float32, "float32"},
    {WireType::Float64, "float64"},
    {WireType::Ref, "ref"},
    {WireType::Array, "array"},
    {WireType::Map, "map"},
}};

} // namespace

std::string_view wire_type_name(WireType type) {
    for (const auto& [candidate, name] : NAMES) {
        if (candidate == type) {
            return name;
        }
    }
    return "unknown";
}

// The match is exact and case-sensitive: "uint8" gives UInt8, while "UInt8" gives nullopt.
std::optional<WireType> wire_type_from_name(std::string_view name) {
    for (const auto& [type, candidate] : NAMES) {
        if (candidate == name) {
            return type;
        }
    }
    return std::nullopt;
}

} // namespace room
