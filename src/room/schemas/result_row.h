/*
 * Compile-time layout of the `ResultRow` record, the element type of GameState's `resultRows`
 * array. The constants serve access by position, and DECLS is the source for the runtime type.
 */
#pragma once

#include "room/schemas/field_decl.h"

#include <array>
#include <cstddef>

namespace room::schemas {

// Field order of `ResultRow`; a field's position is its index on the wire.
struct ResultRowFields {
    // GameState's declarations repeat this name as a literal, so renaming it here alone would
    // leave `resultRows` without an element type to find.
    static constexpr std::string_view TYPE_NAME = "ResultRow";
    static constexpr std::size_t publicNumber = 0;
    static constexpr std::size_t nickname = 1;
    static constexpr std::size_t survivalSec = 2;
    static constexpr std::size_t outcome = 3;
    static constexpr std::size_t entityId = 4;
    static constexpr std::array<FieldDecl, 5> DECLS{{
        FieldDecl{"publicNumber", WireType::String},
        FieldDecl{"nickname", WireType::String},
        FieldDecl{"survivalSec", WireType::Float32},
        FieldDecl{"outcome", WireType::String},
        FieldDecl{"entityId", WireType::String},
    }};
};

// Both the number of entries and each name at its index must agree; an index past the end fails
// the check instead of reading outside DECLS.
static_assert(indices_match_declarations(ResultRowFields::DECLS,
                                         std::array{
                                             ROOM_SCHEMA_FIELD_INDEX(ResultRowFields, publicNumber),
                                             ROOM_SCHEMA_FIELD_INDEX(ResultRowFields, nickname),
                                             ROOM_SCHEMA_FIELD_INDEX(ResultRowFields, survivalSec),
                                             ROOM_SCHEMA_FIELD_INDEX(ResultRowFields, outcome),
                                             ROOM_SCHEMA_FIELD_INDEX(ResultRowFields, entityId),
                                         }));

} // namespace room::schemas
