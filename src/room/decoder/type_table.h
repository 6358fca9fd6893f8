#pragma once

#include "room/decoder/decode_error.h"
#include "room/state/record_type.h"
#include "room/state/wire_type.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace room {

// How one field (or one collection item) is encoded.
struct ValueType {
    // A primitive, Ref, Array or Map.
    WireType wire = WireType::String;
    // The items' type of an Array or Map of primitives.
    WireType item_primitive = WireType::String;
    // Ref: the record type id; Array/Map: the items' record type id, or -1
    // when the items are primitives.
    std::int32_t record = -1;
};

// One type as the server describes it in the handshake: its own fields only;
// the parent's fields (extends_id) come before them on the wire.
struct TypeDescription {
    struct Field {
        std::string name;
        std::string type;
        std::optional<double> referenced_type;
    };
    std::uint32_t id = 0;
    std::optional<std::uint32_t> extends_id;
    std::vector<Field> fields;
};

// The record types of one session as the decoder uses them: by server type id,
// with the flattened field list (parents first), how each field is encoded,
// and whether a type has subtypes (only then may a type marker follow a refId).
class TypeTable {
public:
    struct Type {
        const RecordType* record = nullptr;
        std::vector<ValueType> fields;
        std::int32_t parent = -1;
        bool has_subtypes = false;
    };

    // Type ids above this are refused, so tables stay small whatever a server sends.
    static constexpr std::uint32_t MAX_TYPE_ID = 4095;
    // Field indexes are 6 bits wide on the wire.
    static constexpr std::size_t MAX_FIELDS = 64;

    // Builds the table from the server's descriptions. `names` gives a name
    // per type id where one is known (others are called "type <id>").
    [[nodiscard]] static std::expected<TypeTable, DecodeError>
    build(const std::vector<TypeDescription>& descriptions, std::uint32_t root_id,
          const std::vector<std::pair<std::uint32_t, std::string>>& names = {});

    [[nodiscard]] const Type* find(std::uint32_t id) const {
        return id < _types.size() && _types[id].record != nullptr ? &_types[id] : nullptr;
    }
    [[nodiscard]] bool is_same_or_subtype(std::uint32_t type, std::uint32_t base) const;
    [[nodiscard]] std::uint32_t root_id() const { return _root_id; }
    [[nodiscard]] const RecordType* root_type() const { return find(_root_id)->record; }

private:
    TypeTable() = default;

    RecordTypeSet _records;
    std::vector<Type> _types;
    std::uint32_t _root_id = 0;
};

} // namespace room
