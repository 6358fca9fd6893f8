/*
 * Works out when instances leave the refId table and when their memory goes. During a frame,
 * releases and slot writes just change counts and fill two queues; collect_garbage() empties them
 * later, the drop queue first, because a node still in the table is not freed. Until that call a
 * released node stays alive, so callers may go on using its pointer.
 */
#include "room/decoder/instance_lifetimes.h"

namespace room {

namespace {

template <typename Visit> void for_each_child(StateNode& node, Visit visit) {
    switch (node.kind()) {
    case StateNode::Kind::Record: {
        auto& record = static_cast<StateRecord&>(node);
        for (std::size_t i = 0; i < record.slot_count(); ++i) {
            if (StateNode* child = record.slot(i).node_ptr()) {
                visit(child);
            }
        }
        break;
    }
    case StateNode::Kind::List:
        for (const StateValue& item : static_cast<StateList&>(node).items()) {
            if (StateNode* child = item.node_ptr()) {
                visit(child);
            }
        }
        break;
    case StateNode::Kind::Map:
        for (const StateMap::Entry& entry : static_cast<StateMap&>(node).entries()) {
            if (StateNode* child = entry.value.node_ptr()) {
                visit(child);
            }
        }
        break;
    }
}

} // namespace

void InstanceLifetimes::clear() {
    _drop_queue.clear();
    _free_queue.clear();
}

void InstanceLifetimes::release(StateNode* node) {
    if (node == nullptr) {
        return;
    }
    const std::uint32_t id = node->ref_id();
    StateRef* ref = _refs.find(id);
    // Unknown instances and counts already at zero are left alone.
    if (ref == nullptr || ref->node != node || ref->count <= 0) {
        return;
    }
    // `queued` keeps a refId from entering the queue twice: a count that goes 1, 0, 1, 0 before
    // the next collection queues it once.
    if (--ref->count <= 0 && !ref->queued) {
        ref->queued = true;
        _drop_queue.push_back(id);
    }
}

void InstanceLifetimes::store(StateValue& slot, const StateValue& value) {
    StateNode* old_node = slot.node_ptr();
    StateNode* new_node = value.node_ptr();
    if (new_node != nullptr && new_node != old_node) {
        new_node->add_holder();
    }
    slot = value;
    if (old_node != nullptr && old_node != new_node) {
        drop_holder(old_node);
    }
}

void InstanceLifetimes::clear_slot(StateValue& slot) {
    StateNode* old_node = slot.node_ptr();
    slot.set_none();
    if (old_node != nullptr) {
        drop_holder(old_node);
    }
}

// A node the table still holds is not queued here even when its last slot goes; collect_garbage()
// queues it once its refId is erased.
void InstanceLifetimes::drop_holder(StateNode* node) {
    if (node->remove_holder() == 0 && !node->free_pending() && !_refs.holds(node)) {
        node->set_free_pending(true);
        _free_queue.push_back(node);
    }
}

void InstanceLifetimes::collect_garbage() {
    // Releasing children may push more refIds, so the cascade runs in this loop and not by
    // recursion.
    while (!_drop_queue.empty()) {
        const std::uint32_t id = _drop_queue.back();
        _drop_queue.pop_back();
        StateRef* ref = _refs.find(id);
        if (ref == nullptr) {
            continue;
        }
        ref->queued = false;
        // The count may have risen again since the refId was queued; such an instance stays, and
        // so does the root (refId 0).
        if (ref->count > 0 || id == 0) {
            continue;
        }
        StateNode* node = ref->node;
        // What the dropped instance held loses one reference each.
        for_each_child(*node, [this](StateNode* child) { release(child); });
        _refs.erase(id);
        if (node->holder_count() == 0 && !node->free_pending()) {
            node->set_free_pending(true);
            _free_queue.push_back(node);
        }
    }
    // Memory goes only when no slot points at an instance any more, even if
    // the server's counts dropped it earlier.
    while (!_free_queue.empty()) {
        StateNode* node = _free_queue.back();
        _free_queue.pop_back();
        node->set_free_pending(false);
        // A slot may have taken the node again since it was queued.
        if (node->holder_count() > 0 || _refs.holds(node)) {
            continue;
        }
        // Must come before destroy(), while the node's slots can still be read. It may queue
        // children, which this same loop then frees.
        for_each_child(*node, [this](StateNode* child) { drop_holder(child); });
        _tree.destroy(node);
    }
}

} // namespace room
