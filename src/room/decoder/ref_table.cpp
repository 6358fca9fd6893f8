/*
 * Stores the entries behind stable addresses and picks vector or hash map by refId. find() looks
 * in the vector alone for a refId below the vector's size, so insert() must keep the hash map free
 * of such refIds.
 */
#include "room/decoder/ref_table.h"

#include <algorithm>

namespace room {
namespace {

// The vector reaches this far beyond twice the live count; refIds further out
// go to the hash map.
constexpr std::size_t DENSE_SLACK = 1024;

} // namespace

StateRef& RefTable::insert(std::uint32_t id, StateNode* node, std::int32_t record,
                           WireType item_primitive) {
    ++_live;
    // The live count already includes the new entry. With 10 live, refIds below 1044 may grow the
    // vector and 5000 goes to the hash map. Growth at least doubles the size, so refIds rising one
    // by one rarely cause a resize.
    if (id >= _dense.size() && id < 2 * _live + DENSE_SLACK) {
        _dense.resize(std::max<std::size_t>(id + 1, _dense.size() * 2));
        // Entries that now fall inside the vector move into it.
        for (auto it = _sparse.begin(); it != _sparse.end();) {
            if (it->first < _dense.size()) {
                // Just the owning pointer moves; the StateRef keeps its address.
                _dense[it->first] = std::move(it->second);
                it = _sparse.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto entry = std::make_unique<StateRef>();
    StateRef& ref = *entry;
    ref.id = id;
    ref.node = node;
    ref.kind = node->kind();
    ref.record = record;
    ref.item_primitive = item_primitive;
    if (ref.kind == StateNode::Kind::Record) {
        ref.type = _types.find(static_cast<std::uint32_t>(record));
        auto* instance = static_cast<StateRecord*>(node);
        // The root gets no plain table, so its fields take the general path that reports changes.
        if (id != 0 && instance->slot_count() > 0) {
            ref.plain_types = ref.type->fields.data();
            ref.plain_values = &instance->slot(0);
            ref.plain_count = std::min(ref.type->fields.size(), instance->slot_count());
        }
    } else {
        ref.item.wire = record >= 0 ? WireType::Ref : item_primitive;
        ref.item.item_primitive = item_primitive;
        ref.item.record = record;
    }
    if (ref.kind == StateNode::Kind::Map) {
        ref.map_keys = std::make_unique<std::unordered_map<std::uint32_t, std::string>>();
    }
    if (id < _dense.size()) {
        _dense[id] = std::move(entry);
    } else {
        _sparse[id] = std::move(entry);
    }
    return ref;
}

void RefTable::erase(std::uint32_t id) {
    if (id < _dense.size()) {
        _dense[id].reset();
    } else {
        _sparse.erase(id);
    }
    // The refId must be in the table: the live count falls whether or not an entry was found.
    --_live;
}

void RefTable::clear() {
    _dense.clear();
    _sparse.clear();
    _live = 0;
}

std::vector<std::uint32_t> RefTable::live_ref_ids() const {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < _dense.size(); ++id) {
        if (_dense[id] != nullptr) {
            ids.push_back(id);
        }
    }
    for (const auto& [id, ref] : _sparse) {
        ids.push_back(id);
    }
    // The vector's part is already ascending; the hash map's order is arbitrary.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace room
