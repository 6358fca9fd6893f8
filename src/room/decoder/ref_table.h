#pragma once

#include "room/decoder/type_table.h"
#include "room/state/state_node.h"
#include "room/state/wire_type.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace room {

// One instance the server has announced: its refId, the node that holds it,
// the server's reference count, and what the decoding loop needs to know
// about its type without looking it up again.
struct StateRef {
    std::uint32_t id = 0;
    StateNode* node = nullptr;
    StateNode::Kind kind = StateNode::Kind::Record;
    std::int32_t count = 0;
    // A record's type id; a collection's item record type id or -1.
    std::int32_t record = -1;
    WireType item_primitive = WireType::String;
    // A record's type.
    const TypeTable::Type* type = nullptr;
    // For a record below the root: its field types and value slots side by
    // side, for the decoding loop's fast path (slots never move).
    const ValueType* plain_types = nullptr;
    StateValue* plain_values = nullptr;
    std::size_t plain_count = 0;
    // A collection's item type.
    ValueType item;
    // The root field that holds this collection, or -1.
    std::int16_t root_field = -1;
    bool holes = false;
    bool queued = false;
    // A map's index -> key table.
    std::unique_ptr<std::unordered_map<std::uint32_t, std::string>> map_keys;
};

// The server's refId -> instance table of one state. Entries live at a fixed
// address until they are erased, so a caller may hold a pointer across
// inserts. Small refIds sit in a vector; a refId far beyond the live count
// goes to a hash map, so a server cannot make us allocate a table sized by
// one large number.
class RefTable {
public:
    explicit RefTable(const TypeTable& types) : _types(types) {}
    RefTable(const RefTable&) = delete;
    RefTable& operator=(const RefTable&) = delete;

    [[nodiscard]] StateRef* find(std::uint32_t id) {
        if (id < _dense.size()) {
            return _dense[id].get();
        }
        const auto it = _sparse.find(id);
        return it != _sparse.end() ? it->second.get() : nullptr;
    }
    [[nodiscard]] const StateRef* find(std::uint32_t id) const {
        return const_cast<RefTable*>(this)->find(id);
    }
    // A new entry for `node`, described by the record type id or, for a
    // collection, its item type.
    StateRef& insert(std::uint32_t id, StateNode* node, std::int32_t record,
                     WireType item_primitive = WireType::String);
    void erase(std::uint32_t id);
    void clear();
    // Whether `node` is the instance its refId names in the table.
    [[nodiscard]] bool holds(const StateNode* node) const {
        const StateRef* ref = find(node->ref_id());
        return ref != nullptr && ref->node == node;
    }
    [[nodiscard]] std::size_t live_count() const { return _live; }
    // The refIds in the table, in ascending order.
    [[nodiscard]] std::vector<std::uint32_t> live_ref_ids() const;

private:
    const TypeTable& _types;
    std::vector<std::unique_ptr<StateRef>> _dense;
    std::unordered_map<std::uint32_t, std::unique_ptr<StateRef>> _sparse;
    std::size_t _live = 0;
};

} // namespace room
