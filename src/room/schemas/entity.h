/*
 * Compile-time layout of the `GameStateEntity` record, the element type of GameState's `entities`
 * map. Code picks fields by the index constants, while build_game_types() copies DECLS into the
 * runtime RecordType, so both lists have to describe the same order.
 */
#pragma once

#include "room/schemas/field_decl.h"

#include <array>
#include <cstddef>

namespace room::schemas {

// Field order of `GameStateEntity`; a field's position is its index on the wire.
struct GameStateEntityFields {
    static constexpr std::string_view TYPE_NAME = "GameStateEntity";
    static constexpr std::size_t id = 0;
    // Text on the wire, not a number: leading zeros are kept, and comparing two values goes by
    // character, so "10" sorts before "9".
    static constexpr std::size_t publicNumber = 1;
    static constexpr std::size_t x = 2;
    static constexpr std::size_t y = 3;
    // An unsigned byte, so it carries whole values from 0 to 255 and no sign or fraction.
    static constexpr std::size_t dir = 4;
    static constexpr std::size_t oathDone = 5;
    static constexpr std::size_t stunRemainingSec = 6;
    static constexpr std::size_t headText = 7;
    static constexpr std::size_t headTextRemainingSec = 8;
    static constexpr std::size_t headTextKind = 9;
    static constexpr std::array<FieldDecl, 10> DECLS{{
        FieldDecl{"id", WireType::String},
        FieldDecl{"publicNumber", WireType::String},
        FieldDecl{"x", WireType::Float32},
        FieldDecl{"y", WireType::Float32},
        FieldDecl{"dir", WireType::UInt8},
        FieldDecl{"oathDone", WireType::Boolean},
        FieldDecl{"stunRemainingSec", WireType::Float32},
        FieldDecl{"headText", WireType::String},
        FieldDecl{"headTextRemainingSec", WireType::Float32},
        FieldDecl{"headTextKind", WireType::String},
    }};
};

// A declaration inserted before `headText` without renumbering fails here, because index 7 would
// then hold another name. Wire types are not compared.
static_assert(indices_match_declarations(
    GameStateEntityFields::DECLS,
    std::array{
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, id),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, publicNumber),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, x),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, y),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, dir),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, oathDone),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, stunRemainingSec),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, headText),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, headTextRemainingSec),
        ROOM_SCHEMA_FIELD_INDEX(GameStateEntityFields, headTextKind),
    }));

} // namespace room::schemas
