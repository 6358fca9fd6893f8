/*
 * Compile-time layout of the `ShelterSchema` record, the element type of GameState's `shelters`
 * array, turned into a runtime type by build_game_types().
 */
#pragma once

#include "room/schemas/field_decl.h"

#include <array>
#include <cstddef>

namespace room::schemas {

// Field order of `ShelterSchema`; a field's position is its index on the wire.
struct ShelterSchemaFields {
    static constexpr std::string_view TYPE_NAME = "ShelterSchema";
    static constexpr std::size_t x = 0;
    static constexpr std::size_t y = 1;
    static constexpr std::size_t radius = 2;
    // Coordinates and radius are all Float32, the same wire type as an entity's `x` and `y`, so
    // comparing the two involves no difference in precision.
    static constexpr std::array<FieldDecl, 3> DECLS{{
        FieldDecl{"x", WireType::Float32},
        FieldDecl{"y", WireType::Float32},
        FieldDecl{"radius", WireType::Float32},
    }};
};

static_assert(indices_match_declarations(ShelterSchemaFields::DECLS,
                                         std::array{
                                             ROOM_SCHEMA_FIELD_INDEX(ShelterSchemaFields, x),
                                             ROOM_SCHEMA_FIELD_INDEX(ShelterSchemaFields, y),
                                             ROOM_SCHEMA_FIELD_INDEX(ShelterSchemaFields, radius),
                                         }));

} // namespace room::schemas
