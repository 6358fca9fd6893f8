/*
 * Compile-time layout of the `GameStateBomb` record. The index constants let code address a field
 * by position, and DECLS feeds build_game_types(), which turns it into a runtime RecordType.
 * GameState's `bombs` array refers to this record by its type name.
 */
#pragma once

#include "room/schemas/field_decl.h"

#include <array>
#include <cstddef>

namespace room::schemas {

// Field order of `GameStateBomb`; a field's position is its index on the wire.
struct GameStateBombFields {
    static constexpr std::string_view TYPE_NAME = "GameStateBomb";
    static constexpr std::size_t placerId = 0;
    static constexpr std::size_t targetId = 1;
    // Float64 keeps whole milliseconds exact up to 2^53; a Float32 would do so only to 2^24, about
    // 4.7 hours' worth.
    static constexpr std::size_t placedAtMs = 2;
    static constexpr std::size_t exposed = 3;
    static constexpr std::size_t placerPublicNumber = 4;
    static constexpr std::size_t placerNickname = 5;
    static constexpr std::array<FieldDecl, 6> DECLS{{
        FieldDecl{"placerId", WireType::String},
        FieldDecl{"targetId", WireType::String},
        FieldDecl{"placedAtMs", WireType::Float64},
        FieldDecl{"exposed", WireType::Boolean},
        FieldDecl{"placerPublicNumber", WireType::String},
        FieldDecl{"placerNickname", WireType::String},
    }};
};

// The count comes from this list, so name each constant exactly once: a repeat that hides an
// omission would still match in number.
static_assert(
    indices_match_declarations(GameStateBombFields::DECLS,
                               std::array{
                                   ROOM_SCHEMA_FIELD_INDEX(GameStateBombFields, placerId),
                                   ROOM_SCHEMA_FIELD_INDEX(GameStateBombFields, targetId),
                                   ROOM_SCHEMA_FIELD_INDEX(GameStateBombFields, placedAtMs),
                                   ROOM_SCHEMA_FIELD_INDEX(GameStateBombFields, exposed),
                                   ROOM_SCHEMA_FIELD_INDEX(GameStateBombFields, placerPublicNumber),
                                   ROOM_SCHEMA_FIELD_INDEX(GameStateBombFields, placerNickname),
                               }));

} // namespace room::schemas
