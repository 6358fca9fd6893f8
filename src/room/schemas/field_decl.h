#pragma once

#include "room/state/wire_type.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace room::schemas {

// A compiled-in field declaration: name, wire type and, for containers and
// references, the element (a record type's name or a primitive type).
struct FieldDecl {
    std::string_view name;
    WireType wire;
    std::string_view element_record = {};
    WireType element_primitive = WireType::String;
};

// One index constant of a schema and the name it is written with.
struct FieldIndex {
    std::size_t index;
    std::string_view name;
};

// Whether a schema's index constants and its declarations agree: one constant
// per declaration, each the position of the declaration of its own name.
// Each schema header checks its own in a static_assert, so a field added,
// removed or moved in one list but not the other does not compile.
template <std::size_t DECL_COUNT, std::size_t INDEX_COUNT>
constexpr bool indices_match_declarations(const std::array<FieldDecl, DECL_COUNT>& decls,
                                          const std::array<FieldIndex, INDEX_COUNT>& indices) {
    if (DECL_COUNT != INDEX_COUNT) {
        return false;
    }
    for (const FieldIndex& field : indices) {
        if (field.index >= DECL_COUNT || decls[field.index].name != field.name) {
            return false;
        }
    }
    return true;
}

} // namespace room::schemas

// An index constant of Fields with its own name, for indices_match_declarations.
#define ROOM_SCHEMA_FIELD_INDEX(Fields, field)                                                     \
    ::room::schemas::FieldIndex {                                                                  \
        Fields::field, #field                                                                      \
    }
