#pragma once

#include "room/state/state_node.h"

#include <memory>
#include <unordered_map>

namespace room {

// Owns the instances of one synchronised state. The decoder builds it from
// the server's bytes; tests build one by hand for an in-memory room.
class StateTree {
public:
    StateTree() = default;
    StateTree(const StateTree&) = delete;
    StateTree& operator=(const StateTree&) = delete;

    StateRecord* make_record(const RecordType& type);
    StateList* make_list();
    StateMap* make_map();
    // Releases one instance (not its children: the caller decides about those).
    void destroy(StateNode* node);
    void clear();

    [[nodiscard]] StateRecord* root() const { return _root; }
    void set_root(StateRecord* root) { _root = root; }
    [[nodiscard]] std::size_t node_count() const { return _nodes.size(); }

private:
    std::unordered_map<StateNode*, std::unique_ptr<StateNode>> _nodes;
    StateRecord* _root = nullptr;
};

} // namespace room
