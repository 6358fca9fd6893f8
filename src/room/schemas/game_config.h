/*
 * Compile-time layout of the `GameConfig` record, which GameState holds through its single
 * `config` reference. The constants give positions, and DECLS supplies names and wire types to
 * build_game_types().
 */
#pragma once

#include "room/schemas/field_decl.h"

#include <array>
#include <cstddef>

namespace room::schemas {

// Field order of `GameConfig`; a field's position is its index on the wire.
struct GameConfigFields {
    static constexpr std::string_view TYPE_NAME = "GameConfig";
    static constexpr std::size_t oathResponseSec = 0;
    static constexpr std::size_t oathCdSec = 1;
    static constexpr std::size_t disasterSafeSec = 2;
    static constexpr std::size_t disasterWarningSec = 3;
    static constexpr std::size_t disasterSec = 4;
    static constexpr std::size_t bombDurationSec = 5;
    static constexpr std::size_t bombArmSec = 6;
    static constexpr std::size_t bombExposeSec = 7;
    static constexpr std::size_t defuseWindowSec = 8;
    // All the fields share one wire type, so two swapped entries could not be told apart by type,
    // only by name. Float32 also rounds most decimals: 0.1 widened to double reads
    // 0.10000000149011612, so avoid exact comparison with a decimal literal.
    static constexpr std::array<FieldDecl, 9> DECLS{{
        FieldDecl{"oathResponseSec", WireType::Float32},
        FieldDecl{"oathCdSec", WireType::Float32},
        FieldDecl{"disasterSafeSec", WireType::Float32},
        FieldDecl{"disasterWarningSec", WireType::Float32},
        FieldDecl{"disasterSec", WireType::Float32},
        FieldDecl{"bombDurationSec", WireType::Float32},
        FieldDecl{"bombArmSec", WireType::Float32},
        FieldDecl{"bombExposeSec", WireType::Float32},
        FieldDecl{"defuseWindowSec", WireType::Float32},
    }};
};

// This compares the two lists in this header with each other. Reordering both in the same way
// still compiles but changes the wire indices, so an agreed order has to be kept by hand.
static_assert(indices_match_declarations(
    GameConfigFields::DECLS, std::array{
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, oathResponseSec),
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, oathCdSec),
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, disasterSafeSec),
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, disasterWarningSec),
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, disasterSec),
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, bombDurationSec),
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, bombArmSec),
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, bombExposeSec),
                                 ROOM_SCHEMA_FIELD_INDEX(GameConfigFields, defuseWindowSec),
                             }));

} // namespace room::schemas
