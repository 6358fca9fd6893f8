/*
 * Applies one frame's bytes to the state tree. apply() keeps a current instance, starting at the
 * root, and hands each operation to the handler for its kind until a switch names another refId.
 * Values that are instances come from read_record_ref() and read_collection_ref(), which create
 * unknown ones and raise the server's count, while the slots are written through the lifetimes
 * object. An inconsistency is noted and skip_to_known() moves on to the next usable switch, so the
 * rest of the frame still counts. Nothing is freed during a frame, so node pointers stay good
 * throughout it.
 */
#include "room/decoder/state_applier.h"

#include "room/decoder/operation_codes.h"
#include "room/decoder/text_format.h"
#include "room/decoder/value_reading.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>

namespace room {

using value_reading::read_numeric;
using value_reading::set_string_repaired;
using value_reading::store_plain_number;

namespace {

// The number of steps that reporting all items of a replaced collection costs; a record has no
// items and gives 0.
std::size_t collection_size(const StateNode& node) {
    switch (node.kind()) {
    case StateNode::Kind::List:
        return static_cast<const StateList&>(node).items().size();
    case StateNode::Kind::Map:
        return static_cast<const StateMap&>(node).entries().size();
    case StateNode::Kind::Record:
        break;
    }
    return 0;
}

} // namespace

StateApplier::StateApplier(const TypeTable& types) : _types(types), _refs(types) {
    reset();
}

void StateApplier::reset() {
    // The queues and the table point at nodes of the tree, so they are emptied before the tree is.
    // The type table must know its root id, as the lookup below is used unchecked.
    _lifetimes.clear();
    _refs.clear();
    _tree.clear();
    const std::uint32_t root_id = _types.root_id();
    StateRecord* root = _tree.make_record(*_types.find(root_id)->record);
    root->set_ref_id(0);
    _tree.set_root(root);
    // insert() leaves the count at 0; the root gets 1 by hand because no operation ever refers to
    // it as a child.
    _refs.insert(0, root, static_cast<std::int32_t>(root_id)).count = 1;
}

std::expected<void, DecodeError> StateApplier::apply(std::span<const std::byte> body,
                                                     std::vector<RootFieldChange>* changes) {
    _report.begin(changes);
    _budget.begin();
    SchemaReader reader(body);
    // Entries are not dropped during a frame, so this pointer stays valid.
    Ref* cur = _refs.find(0);
    // Below the root nothing is reported, so number fields of records there
    // skip the general path.
    while (!reader.at_end() && !_budget.exhausted()) {
        std::size_t offset = reader.offset();
        if (store_plain_number(*cur, body, offset)) {
            reader.seek(offset);
            continue;
        }
        // Tested before the handlers see the byte. On a record 0xff would otherwise read as
        // operation 0xc0 on field 63, so that pair cannot be used.
        if (reader.peek() == SWITCH_TO_STRUCTURE) {
            if (cur->holes) {
                // Closed whatever the budget says; past it the frame ends here.
                const bool within_budget =
                    _budget.spend(reader, static_cast<StateList*>(cur->node)->items().size());
                end_segment(*cur);
                if (!within_budget) {
                    break;
                }
            }
            reader.read_u8();
            const std::uint32_t id = reader.read_index();
            if (reader.failed()) {
                break;
            }
            Ref* next = _refs.find(id);
            if (next == nullptr) {
                _budget.note_error(reader, ErrorCode::StateInconsistent,
                                   format_text("switch to unknown refId {}", id));
                // The current instance stays as it is. The reader now stands at a switch to a
                // known refId or at the end, so no operation meant for the unknown instance
                // reaches this one.
                skip_to_known(reader);
                continue;
            }
            cur = next;
            continue;
        }
        switch (cur->kind) {
        case StateNode::Kind::Record:
            record_operation(reader, *cur);
            break;
        case StateNode::Kind::List:
            list_operation(reader, *cur);
            break;
        case StateNode::Kind::Map:
            map_operation(reader, *cur);
            break;
        }
    }
    // The last segment has no switch after it to close its holes. After a break for want of budget
    // this does nothing, as the holes are closed already.
    end_segment(*cur);
    _report.end();
    return _budget.finish(reader);
}

void StateApplier::record_operation(SchemaReader& reader, Ref& cur) {
    const std::uint8_t byte = reader.read_u8();
    // For example 0x83 is an add (0x80) on field 3. Top bits of zero are a plain replace, which
    // carries a value as an add does.
    const auto op = static_cast<std::uint8_t>(byte & 0xc0);
    const std::size_t index = byte & 0x3f;
    if (index >= cur.type->fields.size()) {
        _budget.note_error(reader, ErrorCode::StateInconsistent,
                           format_text("field {} is not in {}", index, cur.type->record->name()));
        skip_to_known(reader);
        return;
    }
    const ValueType& type = cur.type->fields[index];
    StateValue& slot = static_cast<StateRecord*>(cur.node)->slot(index);
    const bool reporting = cur.id == 0 && _report.is_reporting();

    if (is_primitive(type.wire)) {
        // A delete carries no value, so nothing more may be read for it.
        if (op == OP_DELETE) {
            if (!slot.is_none()) {
                if (reporting) {
                    _report.report(index, RootFieldChange::Kind::Replace, {}, {}, slot);
                }
                slot.set_none();
            }
            return;
        }
        // Read straight into the slot; a copy of the old value is made only
        // when the root reports it.
        if (type.wire == WireType::String) {
            const std::string_view bytes = reader.read_string_bytes();
            // An unchanged value is neither written nor reported, but its bytes had to be read to
            // reach the next operation.
            if (reader.failed() || (slot.is_string() && slot.utf8() == bytes)) {
                return;
            }
            if (reporting) {
                _previous = slot;
            }
            set_string_repaired(slot, bytes);
        } else if (type.wire == WireType::Boolean) {
            const bool value = reader.read_bool();
            if (reader.failed() ||
                (slot.kind() == StateValue::Kind::Boolean && slot.to_bool() == value)) {
                return;
            }
            if (reporting) {
                _previous = slot;
            }
            slot.set_boolean(value);
        } else {
            const double value = read_numeric(reader, type.wire);
            if (reader.failed()) {
                return;
            }
            // Only the root reports changes; elsewhere the value is simply stored.
            if (!reporting) {
                slot.set_number(value);
                return;
            }
            if (slot.kind() == StateValue::Kind::Number && slot.to_number() == value) {
                return;
            }
            if (reporting) {
                _previous = slot;
            }
            slot.set_number(value);
        }
        if (reporting) {
            _report.report(index, RootFieldChange::Kind::Replace, {}, slot, _previous);
        }
        return;
    }

    // Taken before the slot is touched, because a delete empties it and the report below still
    // needs the old node.
    StateNode* const previous_node = slot.node_ptr();
    const StateValue previous = StateValue::node(previous_node);
    if (has_delete(op)) {
        _lifetimes.release(previous_node);
        // With delete-and-add the slot keeps the old node for now; store() swaps it below, or the
        // same instance simply stays in place.
        if (op != OP_DELETE_AND_ADD) {
            _lifetimes.clear_slot(slot);
        }
    }
    if (op == OP_DELETE) {
        if (previous_node != nullptr && reporting) {
            _report.report(index, RootFieldChange::Kind::Replace, {}, {}, previous);
        }
        return;
    }
    StateNode* node = type.wire == WireType::Ref
                          ? read_record_ref(reader, type.record, op, previous_node)
                          : read_collection_ref(reader, type, op, previous_node);
    if (node == nullptr) {
        return;
    }
    if (type.wire != WireType::Ref) {
        if (previous_node != nullptr && previous_node != node) {
            // Another collection instance: the old one loses this field's
            // reference (unless the operation already dropped it) and its
            // items count as removed.
            if (!has_delete(op)) {
                _lifetimes.release(previous_node);
            }
            // The charge comes first, so a frame that swaps large collections back and forth runs
            // out of budget before it can walk them without end.
            if (reporting && _budget.spend(reader, collection_size(*previous_node))) {
                _report.report_all_removed(index, *previous_node);
            }
        }
        if (cur.id == 0) {
            // Lets later operations on the collection itself know which root field to report
            // under. The entry must exist, since read_collection_ref() has just found or made it;
            // a field index is at most 63 and fits.
            _refs.find(node->ref_id())->root_field = static_cast<std::int16_t>(index);
        }
    }
    if (node != previous_node) {
        _lifetimes.store(slot, StateValue::node(node));
    }
    // The server's clients see a collection field as replaced whenever it is
    // written, even with the same instance (e.g. a full state's change sent
    // again in the next patch).
    if (reporting && (node != previous_node || type.wire != WireType::Ref)) {
        _report.report(index, RootFieldChange::Kind::Replace, {}, slot, previous);
    }
}

void StateApplier::list_operation(SchemaReader& reader, Ref& cur) {
    auto& items = static_cast<StateList*>(cur.node)->items();
    const std::uint8_t op = reader.read_u8();
    if (reader.failed()) {
        return;
    }
    const bool reporting = cur.root_field >= 0 && _report.is_reporting();
    // For a collection outside the root, -1 turns into a huge number here; it is used only while
    // `reporting` is true.
    const auto field = static_cast<std::size_t>(cur.root_field);

    if (op == OP_CLEAR) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].is_none()) {
                continue;
            }
            if (reporting) {
                _report.report_item(field, OP_DELETE, StateValue::number(double(i)), {}, items[i]);
            }
            // Each item is released and its slot cleared one by one, because items.clear() alone
            // would leave the holder counts too high.
            _lifetimes.release(items[i].node_ptr());
            _lifetimes.clear_slot(items[i]);
        }
        items.clear();
        return;
    }
    if (op == OP_REVERSE) {
        if (!_budget.spend(reader, items.size())) {
            return;
        }
        // Items just change places, so no count changes, and no change is reported.
        std::reverse(items.begin(), items.end());
        return;
    }
    if (op == OP_DELETE_BY_REFID) {
        const std::uint32_t id = reader.read_index();
        const Ref* ref = reader.failed() ? nullptr : _refs.find(id);
        // An instance that is unknown, or not in this list, is passed over without an error.
        if (ref == nullptr || !_budget.spend(reader, items.size())) {
            return;
        }
        StateNode* target = ref->node;
        const auto it = std::find_if(items.begin(), items.end(), [target](const StateValue& v) {
            return v.node_ptr() == target;
        });
        if (it == items.end()) {
            return;
        }
        const auto position = static_cast<std::size_t>(it - items.begin());
        const StateValue previous = *it;
        _lifetimes.release(target);
        _lifetimes.clear_slot(*it);
        // The item leaves a hole, so later positions in this segment still mean what the server
        // meant. In [A, B, C], deleting 0 and then 1 removes A and B; closing the holes leaves
        // [C].
        cur.holes = true;
        if (reporting) {
            _report.report_item(field, OP_DELETE, StateValue::number(double(position)), {},
                                previous);
        }
        return;
    }

    std::size_t index = 0;
    if (op == OP_ADD_BY_REFID) {
        // The refId names the item; it keeps its position when present.
        const std::uint32_t id = reader.read_index();
        const Ref* ref = reader.failed() ? nullptr : _refs.find(id);
        // An instance that is not in the list yet goes to the end. The value still follows and is
        // read by read_value() below.
        index = items.size();
        if (ref != nullptr && _budget.spend(reader, items.size())) {
            const StateNode* target = ref->node;
            const auto it = std::find_if(items.begin(), items.end(), [target](const StateValue& v) {
                return v.node_ptr() == target;
            });
            index = static_cast<std::size_t>(it - items.begin());
        }
    } else {
        index = reader.read_index();
    }
    if (reader.failed()) {
        return;
    }
    // Each frame may open a limited number of holes, and no more at once than bytes are left. With
    // 3 items, 10 bytes left and budget to spare, position 13 is accepted and 14 refused. A delete
    // past the end is let through, as it changes nothing.
    if (op != OP_DELETE &&
        index > items.size() + std::min(reader.remaining(), _budget.growth_left())) {
        _budget.note_error(reader, ErrorCode::StateInconsistent,
                           format_text("list position {} is out of range", index));
        skip_to_known(reader);
        return;
    }
    if (op != OP_DELETE && index > items.size()) {
        _budget.open_holes(index - items.size());
    }
    // A copy, because the erase, insert and resize below would invalidate a reference into the
    // list.
    _previous = index < items.size() ? items[index] : StateValue{};
    if (has_delete(op)) {
        _lifetimes.release(_previous.node_ptr());
        if (op != OP_DELETE_AND_ADD && index < items.size()) {
            _lifetimes.clear_slot(items[index]);
            cur.holes = true;
        }
    }
    if (op == OP_DELETE) {
        if (!_previous.is_none() && reporting) {
            _report.report_item(field, op, StateValue::number(double(index)), {}, _previous);
        }
        return;
    }
    if (!read_value(reader, cur.item, op, _previous, _scratch) || _scratch == _previous) {
        return;
    }
    // In [A, B] an add of C at 0 gives [C, A, B]. If the front is a hole, C fills it and nothing
    // moves.
    if (index == 0 && op == OP_ADD && !items.empty() && !items[0].is_none()) {
        // An ADD at the front while the front is taken inserts (unshift).
        if (!_budget.spend(reader, items.size())) {
            return;
        }
        // An empty value goes in first and store() fills it, so that the holder count is raised in
        // one place.
        items.insert(items.begin(), StateValue{});
    } else {
        // The slot was emptied above, so erasing it loses no holder. In [A, B, C], this operation
        // at 0 with value B gives [B, C]: the rest moves down and B is stored where it already
        // stands.
        if (op == OP_DELETE_AND_MOVE && index < items.size()) {
            items.erase(items.begin() + std::ptrdiff_t(index));
        }
        if (index >= items.size()) {
            // Position equal to the size is a plain append; beyond it, the slots in between are
            // holes to be closed at the segment's end.
            if (index > items.size()) {
                cur.holes = true;
            }
            items.resize(index + 1);
        }
    }
    _lifetimes.store(items[index], _scratch);
    if (reporting) {
        // The position is the one the operation used, before any holes are closed.
        _report.report_item(field, op, StateValue::number(double(index)), _scratch, _previous);
    }
}

void StateApplier::map_operation(SchemaReader& reader, Ref& cur) {
    auto* map = static_cast<StateMap*>(cur.node);
    auto* keys = cur.map_keys.get();
    const std::uint8_t op = reader.read_u8();
    if (reader.failed()) {
        return;
    }
    const bool reporting = cur.root_field >= 0 && _report.is_reporting();
    const auto field = static_cast<std::size_t>(cur.root_field);
    // Finding a key walks the entries.
    if (!_budget.spend(reader, map->size())) {
        return;
    }

    if (op == OP_CLEAR) {
        // The first pass reports and releases while the entries are whole; the second takes away
        // their holders, since map->clear() drops the entries without going through clear_slot().
        for (const StateMap::Entry& entry : map->entries()) {
            if (reporting) {
                _report.report_item(field, OP_DELETE, StateValue::string(entry.key), {},
                                    entry.value);
            }
            _lifetimes.release(entry.value.node_ptr());
        }
        for (const StateMap::Entry& entry : map->entries()) {
            if (StateNode* node = entry.value.node_ptr()) {
                _lifetimes.drop_holder(node);
            }
        }
        map->clear();
        keys->clear();
        return;
    }

    const std::uint32_t index = reader.read_index();
    if (reader.failed()) {
        return;
    }
    std::string key;
    bool known = false;
    // An operation with the add bit brings the key and ties it to the index; later ones give just
    // the index. After an add of index 2 with key "hp", a replace of index 2 writes to "hp".
    if (has_add(op)) {
        const std::string_view bytes = reader.read_string_bytes();
        if (reader.failed()) {
            return;
        }
        key = is_valid_utf8(bytes) ? std::string(bytes) : repair_utf8(bytes);
        (*keys)[index] = key;
        known = true;
    } else if (const auto it = keys->find(index); it != keys->end()) {
        key = it->second;
        known = true;
    }
    StateValue* slot = known ? map->find(key) : nullptr;
    _previous = slot != nullptr ? *slot : StateValue{};
    if (has_delete(op)) {
        _lifetimes.release(_previous.node_ptr());
        // The slot is cleared before its entry is erased, so the holder count falls. The index is
        // forgotten too: it names no key until an add announces it again.
        if (op != OP_DELETE_AND_ADD && known) {
            if (slot != nullptr) {
                _lifetimes.clear_slot(*slot);
                map->erase(key);
            }
            keys->erase(index);
        }
    }
    if (op == OP_DELETE) {
        if (!_previous.is_none() && reporting) {
            _report.report_item(field, op, StateValue::string(key), {}, _previous);
        }
        return;
    }
    if (!read_value(reader, cur.item, op, _previous, _scratch) || !known) {
        // A value for an index that was never announced is read and dropped.
        return;
    }
    // Looked up again because the entry may have been erased above, which leaves the earlier
    // pointer dangling.
    slot = map->find(key);
    if (slot == nullptr) {
        slot = &map->insert(key, StateValue{});
    }
    if (!(*slot == _scratch)) {
        _lifetimes.store(*slot, _scratch);
    }
    if (reporting && !(_scratch == _previous)) {
        _report.report_item(field, op, StateValue::string(key), _scratch, _previous);
    }
}

// Holes live only as long as a segment: apply() calls this at a switch and at the frame's end. The
// remaining items keep their order, and empty ones hold no node, so no count changes.
void StateApplier::end_segment(Ref& cur) {
    if (!cur.holes) {
        return;
    }
    std::erase_if(static_cast<StateList*>(cur.node)->items(),
                  [](const StateValue& item) { return item.is_none(); });
    cur.holes = false;
}

// False means the read failed or the refId was refused; `out` must not be stored then. `previous`
// is what the slot held, which decides whether the instance gains a reference.
bool StateApplier::read_value(SchemaReader& reader, const ValueType& type, std::uint8_t op,
                              const StateValue& previous, StateValue& out) {
    if (is_primitive(type.wire)) {
        return read_primitive(reader, type.wire, out);
    }
    StateNode* node = type.wire == WireType::Ref
                          ? read_record_ref(reader, type.record, op, previous.node_ptr())
                          : read_collection_ref(reader, type, op, previous.node_ptr());
    out.set_node(node);
    return node != nullptr;
}

// After a failed read a string leaves `out` as it was, while the other types set it to zero or
// false, so the result has to be tested.
bool StateApplier::read_primitive(SchemaReader& reader, WireType type, StateValue& out) {
    if (type == WireType::String) {
        const std::string_view bytes = reader.read_string_bytes();
        if (!reader.failed()) {
            set_string_repaired(out, bytes);
        }
    } else if (type == WireType::Boolean) {
        out.set_boolean(reader.read_bool());
    } else {
        out.set_number(read_numeric(reader, type));
    }
    return !reader.failed();
}

// Gives the node for the refId that follows, making it if needed, or null. On a refusal the error
// is noted and the reader already moved on, so callers just return.
StateNode* StateApplier::read_record_ref(SchemaReader& reader, std::int32_t declared,
                                         std::uint8_t op, const StateNode* previous) {
    const std::uint32_t id = reader.read_index();
    if (reader.failed()) {
        return nullptr;
    }
    if (id == 0) {
        // RefId 0 is the root; holding it as a child would make a cycle.
        _budget.note_error(reader, ErrorCode::StateInconsistent,
                           "refId 0 (the root) given as a child");
        skip_to_known(reader);
        return nullptr;
    }
    const auto declared_id = static_cast<std::uint32_t>(declared);
    std::uint32_t type_id = declared_id;
    // A type marker may follow only where the declared type has subtypes;
    // elsewhere 0xd5 is the next operation.
    if (has_add(op) && _types.find(declared_id)->has_subtypes && reader.peek() == TYPE_ID_MARKER) {
        reader.read_u8();
        type_id = reader.read_index();
        if (reader.failed()) {
            return nullptr;
        }
        // The lookup comes first because the type id is whatever the frame says and may not exist
        // at all.
        if (_types.find(type_id) == nullptr || !_types.is_same_or_subtype(type_id, declared_id)) {
            _budget.note_error(reader, ErrorCode::StateInconsistent,
                               format_text("type id {} does not fit {}", type_id,
                                           _types.find(declared_id)->record->name()));
            skip_to_known(reader);
            return nullptr;
        }
    }
    Ref* ref = _refs.find(id);
    if (ref == nullptr) {
        // Without the add bit the operation can only point at an instance that is already there.
        if (!has_add(op)) {
            _budget.note_error(reader, ErrorCode::StateInconsistent,
                               format_text("unknown refId {}", id));
            skip_to_known(reader);
            return nullptr;
        }
        if (_refs.live_count() >= MAX_INSTANCES) {
            _budget.note_error(reader, ErrorCode::LimitExceeded,
                               format_text("more than {} instances", MAX_INSTANCES));
            skip_to_known(reader);
            return nullptr;
        }
        StateRecord* record = _tree.make_record(*_types.find(type_id)->record);
        record->set_ref_id(id);
        // The new record starts empty; its fields come with later operations, after a switch to
        // its refId.
        ref = &_refs.insert(id, record, static_cast<std::int32_t>(type_id));
    } else if (ref->kind != StateNode::Kind::Record ||
               !_types.is_same_or_subtype(static_cast<std::uint32_t>(ref->record), declared_id)) {
        _budget.note_error(
            reader, ErrorCode::StateInconsistent,
            format_text("refId {} is not a {}", id, _types.find(declared_id)->record->name()));
        skip_to_known(reader);
        return nullptr;
    }
    // Writing the same instance to the same slot again adds no reference. Delete-and-add does,
    // since the release before it took one: the count goes 1, 0, 1, and collect_garbage() finds it
    // above zero and keeps the instance.
    if (has_add(op) && (ref->node != previous || op == OP_DELETE_AND_ADD)) {
        ++ref->count;
    }
    return ref->node;
}

StateNode* StateApplier::read_collection_ref(SchemaReader& reader, const ValueType& type,
                                             std::uint8_t op, const StateNode* previous) {
    const std::uint32_t id = reader.read_index();
    if (reader.failed()) {
        return nullptr;
    }
    if (id == 0) {
        _budget.note_error(reader, ErrorCode::StateInconsistent,
                           "refId 0 (the root) given as a collection");
        skip_to_known(reader);
        return nullptr;
    }
    const StateNode::Kind kind =
        type.wire == WireType::Array ? StateNode::Kind::List : StateNode::Kind::Map;
    Ref* ref = _refs.find(id);
    if (ref == nullptr) {
        if (_refs.live_count() >= MAX_INSTANCES) {
            _budget.note_error(reader, ErrorCode::LimitExceeded,
                               format_text("more than {} instances", MAX_INSTANCES));
            skip_to_known(reader);
            return nullptr;
        }
        StateNode* node = nullptr;
        if (kind == StateNode::Kind::List) {
            node = _tree.make_list();
        } else {
            node = _tree.make_map();
        }
        node->set_ref_id(id);
        ref = &_refs.insert(id, node, type.record, type.item_primitive);
    } else if (ref->kind != kind || ref->record != type.record ||
               (type.record < 0 && ref->item_primitive != type.item_primitive)) {
        _budget.note_error(reader, ErrorCode::StateInconsistent,
                           format_text("refId {} is not a collection of the declared type", id));
        skip_to_known(reader);
        return nullptr;
    }
    // Counts as for records, except that the add bit is not asked for: a collection may be
    // announced, and gain its reference, by a plain replace too.
    if (ref->node != previous || op == OP_DELETE_AND_ADD) {
        ++ref->count;
    }
    return ref->node;
}

// Looks for a 0xff byte followed by a refId in the table. If 99 is unknown and 2 is known, the
// bytes 12 ff 63 00 ff 02 lead to the second ff. Without a match the reader goes to the end and
// the frame finishes.
void StateApplier::skip_to_known(SchemaReader& reader) {
    const auto bytes = reader.bytes();
    for (std::size_t at = reader.offset(); at < bytes.size(); ++at) {
        if (std::to_integer<int>(bytes[at]) != SWITCH_TO_STRUCTURE) {
            continue;
        }
        // A separate reader, so a bad refId read here does not fail the real one.
        SchemaReader probe(bytes, at + 1);
        const std::uint32_t id = probe.read_index();
        if (!probe.failed() && _refs.find(id) != nullptr) {
            // Stops on the marker itself, so that apply() handles the switch as usual and closes
            // the holes of the current list.
            reader.seek(at);
            return;
        }
    }
    reader.seek(bytes.size());
}

} // namespace room
