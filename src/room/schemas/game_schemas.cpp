/*
 * Turns the constexpr field tables of the schema headers into one linked RecordTypeSet. Types are
 * created first, then their fields are filled in and references resolved by name, and the finished
 * set is kept for the life of the process and handed out by const reference.
 */
#include "room/schemas/game_schemas.h"

#include "room/schemas/bomb.h"
#include "room/schemas/entity.h"
#include "room/schemas/game_config.h"
#include "room/schemas/game_state.h"
#include "room/schemas/human_slot_info.h"
#include "room/schemas/result_row.h"
#include "room/schemas/shelter.h"

#include <QtGlobal>

#include <span>
#include <vector>

namespace room::schemas {

namespace {

// Borrows the name and fields from static constexpr tables and copies nothing; the span lets
// tables of different lengths share one array.
struct Declaration {
    std::string_view name;
    std::span<const FieldDecl> fields;
};

RecordTypeSet build_game_types() {
    const Declaration declarations[] = {
        {GameStateFields::TYPE_NAME, GameStateFields::DECLS},
        {GameStateEntityFields::TYPE_NAME, GameStateEntityFields::DECLS},
        {GameStateBombFields::TYPE_NAME, GameStateBombFields::DECLS},
        {ShelterSchemaFields::TYPE_NAME, ShelterSchemaFields::DECLS},
        {HumanSlotInfoFields::TYPE_NAME, HumanSlotInfoFields::DECLS},
        {ResultRowFields::TYPE_NAME, ResultRowFields::DECLS},
        {GameConfigFields::TYPE_NAME, GameConfigFields::DECLS},
    };
    RecordTypeSet set;
    // First every type, so that fields can point at types declared later.
    std::vector<RecordType*> types;
    for (const auto& declaration : declarations) {
        types.push_back(&set.add(std::string(declaration.name)));
    }
    for (std::size_t i = 0; i < std::size(declarations); ++i) {
        RecordType* type = types[i];
        for (const FieldDecl& decl : declarations[i].fields) {
            FieldType field;
            field.name = std::string(decl.name);
            field.wire = decl.wire;
            field.element_primitive = decl.element_primitive;
            // An empty name marks a primitive field or element and leaves the pointer null. Any
            // other name must match a TYPE_NAME listed above.
            if (!decl.element_record.empty()) {
                field.element_record = set.find(decl.element_record);
                Q_ASSERT(field.element_record != nullptr);
            }
            type->add_field(std::move(field));
        }
    }
    set.set_root(set.find(GameStateFields::TYPE_NAME));
    // The types live on the heap, so pointers between them survive the return.
    return set;
}

} // namespace

// Built on the first call; C++ makes that initialization thread-safe.
const RecordTypeSet& game_types() {
    static const RecordTypeSet types = build_game_types();
    return types;
}

const RecordType& game_state_type() {
    return *game_types().root();
}

} // namespace room::schemas
