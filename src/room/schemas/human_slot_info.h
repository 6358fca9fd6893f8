/*
 * Compile-time layout of the `HumanSlotInfo` record, the element type of GameState's
 * `humanSlotInfos` array; build_game_types() makes the runtime type from DECLS.
 */
#pragma once

#include "room/schemas/field_decl.h"

#include <array>
#include <cstddef>

namespace room::schemas {

// Field order of `HumanSlotInfo`; a field's position is its index on the wire.
struct HumanSlotInfoFields {
    static constexpr std::string_view TYPE_NAME = "HumanSlotInfo";
    static constexpr std::size_t sessionId = 0;
    static constexpr std::size_t nickname = 1;
    static constexpr std::size_t ready = 2;
    // The position in this list is what counts, so inserting an entry before `ready` moves it from
    // index 2 to 3 and its constant must follow.
    static constexpr std::array<FieldDecl, 3> DECLS{{
        FieldDecl{"sessionId", WireType::String},
        FieldDecl{"nickname", WireType::String},
        FieldDecl{"ready", WireType::Boolean},
    }};
};

static_assert(indices_match_declarations(
    HumanSlotInfoFields::DECLS, std::array{
                                    ROOM_SCHEMA_FIELD_INDEX(HumanSlotInfoFields, sessionId),
                                    ROOM_SCHEMA_FIELD_INDEX(HumanSlotInfoFields, nickname),
                                    ROOM_SCHEMA_FIELD_INDEX(HumanSlotInfoFields, ready),
                                }));

} // namespace room::schemas
