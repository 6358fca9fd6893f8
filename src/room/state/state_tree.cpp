/*
 * Creates nodes and keeps each under its own address, so the raw pointer handed out is also the
 * key for destroying it.
 */
#include "room/state/state_tree.h"

namespace room {

StateRecord* StateTree::make_record(const RecordType& type) {
    auto node = std::make_unique<StateRecord>(type);
    // Taken before the move, which empties node.
    StateRecord* raw = node.get();
    _nodes.emplace(raw, std::move(node));
    return raw;
}

StateList* StateTree::make_list() {
    auto node = std::make_unique<StateList>();
    StateList* raw = node.get();
    _nodes.emplace(raw, std::move(node));
    return raw;
}

StateMap* StateTree::make_map() {
    auto node = std::make_unique<StateMap>();
    StateMap* raw = node.get();
    _nodes.emplace(raw, std::move(node));
    return raw;
}

void StateTree::destroy(StateNode* node) {
    // Keeps root() from returning a freed record.
    if (node == _root) {
        _root = nullptr;
    }
    _nodes.erase(node);
}

void StateTree::clear() {
    _root = nullptr;
    _nodes.clear();
}

} // namespace room
