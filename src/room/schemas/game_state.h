/*
 * Compile-time layout of `GameState`, the root record from which the other record types are
 * reached through arrays, a map and a reference. Code addresses a root field by its index
 * constant, and build_game_types() reads DECLS to create the runtime type and to link each named
 * element type. A new record type used here therefore also needs an entry in that function's list.
 */
#pragma once

#include "room/schemas/field_decl.h"

#include <array>
#include <cstddef>

namespace room::schemas {

// Field order of `GameState`; a field's position is its index on the wire.
struct GameStateFields {
    static constexpr std::string_view TYPE_NAME = "GameState";
    static constexpr std::size_t phase = 0;
    // One unsigned byte, as are `humanCount` and `botCount`, so the range is 0 to 255.
    static constexpr std::size_t clientCount = 1;
    // An unsigned 16-bit whole number, 0 to 65535; entity positions, in contrast, are Float32 and
    // may have fractions.
    static constexpr std::size_t worldW = 2;
    static constexpr std::size_t worldH = 3;
    static constexpr std::size_t suspicionRadius = 4;
    static constexpr std::size_t bombPlaceRange = 5;
    static constexpr std::size_t bombPlaceTolerance = 6;
    static constexpr std::size_t roomDisplayName = 7;
    static constexpr std::size_t humanCount = 8;
    static constexpr std::size_t botCount = 9;
    static constexpr std::size_t hostSessionId = 10;
    // An array of records: its elements have their own field indices, from HumanSlotInfoFields,
    // which start again at 0.
    static constexpr std::size_t humanSlotInfos = 11;
    static constexpr std::size_t countdownRemainingSec = 12;
    // The only map among the root fields. Its items are found by a string key, whereas items of
    // the array fields are found by position.
    static constexpr std::size_t entities = 13;
    static constexpr std::size_t oathPhase = 14;
    static constexpr std::size_t oathRemainingSec = 15;
    static constexpr std::size_t disasterPhase = 16;
    static constexpr std::size_t disasterRemainingSec = 17;
    static constexpr std::size_t shelters = 18;
    // The only array of primitives. Its declaration passes an empty record name to reach the
    // fourth member, so the element type is String and the runtime element_record stays null.
    static constexpr std::size_t killFeed = 19;
    static constexpr std::size_t bombs = 20;
    // Float64 because a large millisecond count needs the precision: whole numbers stay exact up
    // to 2^53, against 2^24 for Float32.
    static constexpr std::size_t serverTimeMs = 21;
    static constexpr std::size_t winnerEntityId = 22;
    static constexpr std::size_t winnerPublicNumber = 23;
    static constexpr std::size_t winnerNickname = 24;
    static constexpr std::size_t resultRows = 25;
    // A reference to one record rather than a collection, so its values are read in two steps:
    // index 26 here, then an index from GameConfigFields.
    static constexpr std::size_t config = 26;
    // The third member of an entry is the TYPE_NAME of the element record, spelled as text. It
    // must match exactly, since build_game_types() looks it up at run time; the static_assert
    // below compares only field names and positions. For example, `shelters` names
    // "ShelterSchema", not "Shelter".
    static constexpr std::array<FieldDecl, 27> DECLS{{
        FieldDecl{"phase", WireType::String},
        FieldDecl{"clientCount", WireType::UInt8},
        FieldDecl{"worldW", WireType::UInt16},
        FieldDecl{"worldH", WireType::UInt16},
        FieldDecl{"suspicionRadius", WireType::UInt16},
        FieldDecl{"bombPlaceRange", WireType::UInt16},
        FieldDecl{"bombPlaceTolerance", WireType::UInt16},
        FieldDecl{"roomDisplayName", WireType::String},
        FieldDecl{"humanCount", WireType::UInt8},
        FieldDecl{"botCount", WireType::UInt8},
        FieldDecl{"hostSessionId", WireType::String},
        FieldDecl{"humanSlotInfos", WireType::Array, "HumanSlotInfo"},
        FieldDecl{"countdownRemainingSec", WireType::Float32},
        FieldDecl{"entities", WireType::Map, "GameStateEntity"},
        FieldDecl{"oathPhase", WireType::String},
        FieldDecl{"oathRemainingSec", WireType::Float32},
        FieldDecl{"disasterPhase", WireType::String},
        FieldDecl{"disasterRemainingSec", WireType::Float32},
        FieldDecl{"shelters", WireType::Array, "ShelterSchema"},
        FieldDecl{"killFeed", WireType::Array, {}, WireType::String},
        FieldDecl{"bombs", WireType::Array, "GameStateBomb"},
        FieldDecl{"serverTimeMs", WireType::Float64},
        FieldDecl{"winnerEntityId", WireType::String},
        FieldDecl{"winnerPublicNumber", WireType::String},
        FieldDecl{"winnerNickname", WireType::String},
        FieldDecl{"resultRows", WireType::Array, "ResultRow"},
        FieldDecl{"config", WireType::Ref, "GameConfig"},
    }};
};

// Each macro use pairs a constant's value with its own spelling, so `entities` becomes {13,
// "entities"} and is compared with the name in DECLS[13]. Adding a field means changing three
// places: the constant, DECLS with its array size, and this list.
static_assert(indices_match_declarations(
    GameStateFields::DECLS, std::array{
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, phase),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, clientCount),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, worldW),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, worldH),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, suspicionRadius),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, bombPlaceRange),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, bombPlaceTolerance),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, roomDisplayName),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, humanCount),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, botCount),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, hostSessionId),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, humanSlotInfos),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, countdownRemainingSec),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, entities),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, oathPhase),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, oathRemainingSec),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, disasterPhase),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, disasterRemainingSec),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, shelters),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, killFeed),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, bombs),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, serverTimeMs),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, winnerEntityId),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, winnerPublicNumber),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, winnerNickname),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, resultRows),
                                ROOM_SCHEMA_FIELD_INDEX(GameStateFields, config),
                            }));

} // namespace room::schemas
