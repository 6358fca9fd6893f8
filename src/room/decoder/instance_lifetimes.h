#pragma once

#include "room/decoder/ref_table.h"
#include "room/state/state_node.h"
#include "room/state/state_tree.h"

#include <cstdint>
#include <vector>

namespace room {

// When the instances of one state tree go. An instance is held in two ways:
// by the server's reference count in the refId table, and by the slots that
// point at it (its holder count). When the server's count falls to zero its
// refId is queued for dropping; its memory goes only once no slot points at
// it either. Every slot write of the applier goes through store() or
// clear_slot(), so the holder counts stay right.
class InstanceLifetimes {
public:
    InstanceLifetimes(RefTable& refs, StateTree& tree) : _refs(refs), _tree(tree) {}
    InstanceLifetimes(const InstanceLifetimes&) = delete;
    InstanceLifetimes& operator=(const InstanceLifetimes&) = delete;

    // Forgets what is queued (the table and the tree are being cleared).
    void clear();
    // One server reference less; at zero the refId is queued for dropping.
    void release(StateNode* node);
    void store(StateValue& slot, const StateValue& value);
    void clear_slot(StateValue& slot);
    // One slot less points at node.
    void drop_holder(StateNode* node);
    // Drops the queued refIds whose count is still zero (cascading to what
    // they held) and frees every instance no slot points at any more.
    void collect_garbage();

private:
    RefTable& _refs;
    StateTree& _tree;
    std::vector<std::uint32_t> _drop_queue;
    std::vector<StateNode*> _free_queue;
};

} // namespace room
