#include "room/decoder/state_applier.h"

#include "room/decoder/text_format.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <cstring>

namespace room {

namespace {

// Operation codes of the encoding. On collections the full byte is the
// operation; on records the top two bits are, and the low six the field.
constexpr std::uint8_t OP_DELETE = 0x40;
constexpr std::uint8_t OP_ADD = 0x80;
constexpr std::uint8_t OP_DELETE_AND_MOVE = 0x60;
constexpr std::uint8_t OP_DELETE_AND_ADD = 0xc0;
constexpr std::uint8_t OP_CLEAR = 0x0a;
constexpr std::uint8_t OP_REVERSE = 0x0f;
constexpr std::uint8_t OP_DELETE_BY_REFID = 0x21;
constexpr std::uint8_t OP_ADD_BY_REFID = 0x81;
constexpr int SWITCH_TO_STRUCTURE = 0xff;
constexpr int TYPE_ID_MARKER = 0xd5;

// One frame may open at most this many holes at the ends of lists (the
// server's own encoder never opens more than a few), so positions far beyond
// a list's end cannot make lists huge, neither with one number nor with many.
constexpr std::size_t MAX_LIST_GROWTH = 65536;

// Steps of the operations whose cost grows with a collection's length
// (closing holes, inserting at the front, finding an item by refId or a map
// entry by key, reversing, reporting a replaced root collection's items) that
// one frame may take. A real frame needs a few thousand; without a cap, a few
// bytes repeated could make the decoder walk a long collection again and again.
constexpr std::size_t MAX_FRAME_WORK = std::size_t{1} << 24;
// Root changes one frame may report (a full state of a room reports a few
// hundred), so that the list of changes stays small whatever the bytes say.
constexpr std::size_t MAX_FRAME_CHANGES = std::size_t{1} << 18;
constexpr const char* TOO_MUCH_WORK = "the frame asks for too much work";

template <typename Bits> Bits little_endian(Bits bits) {
    if constexpr (std::endian::native == std::endian::big) {
        return std::byteswap(bits);
    }
    return bits;
}

constexpr bool has_add(std::uint8_t op) {
    return (op & OP_ADD) == OP_ADD;
}
constexpr bool has_delete(std::uint8_t op) {
    return (op & OP_DELETE) == OP_DELETE;
}

[[gnu::always_inline]] inline double read_numeric(SchemaReader& reader, WireType type) {
    // Positions and timers are float32: test for them before the jump table.
    if (type == WireType::Float32) [[likely]] {
        return reader.read_f32();
    }
    switch (type) {
    case WireType::Number:
        return reader.read_number();
    case WireType::Int8:
        return reader.read_i8();
    case WireType::UInt8:
        return reader.read_u8();
    case WireType::Int16:
        return reader.read_i16();
    case WireType::UInt16:
        return reader.read_u16();
    case WireType::Int32:
        return reader.read_i32();
    case WireType::UInt32:
        return reader.read_u32();
    case WireType::Int64:
        return reader.read_i64();
    case WireType::UInt64:
        return reader.read_u64();
    case WireType::Float32:
        return reader.read_f32();
    case WireType::Float64:
        return reader.read_f64();
    default:
        reader.fail(ErrorCode::MalformedValue, "value of a non-numeric type read as a number");
        return 0.0;
    }
}

void set_string_repaired(StateValue& value, std::string_view bytes) {
    if (is_valid_utf8(bytes)) {
        value.set_string(bytes);
    } else {
        value.set_string(repair_utf8(bytes));
    }
}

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

StateApplier::StateApplier(const TypeTable& types) : _types(types), _refs(types) {
    reset();
}

void StateApplier::reset() {
    _drop_queue.clear();
    _free_queue.clear();
    _refs.clear();
    _tree.clear();
    const std::uint32_t root_id = _types.root_id();
    StateRecord* root = _tree.make_record(*_types.find(root_id)->record);
    root->set_ref_id(0);
    _tree.set_root(root);
    _refs.insert(0, root, static_cast<std::int32_t>(root_id)).count = 1;
}

namespace {

// Stores the value of a number field straight from the bytes; false when the
// operation needs the general path (another operation or type, or fewer bytes
// left than the longest value).
template <typename Ref>
[[gnu::always_inline]] inline bool
store_plain_number(const Ref& fields, std::span<const std::byte> body, std::size_t& offset) {
    const auto byte = std::to_integer<std::uint8_t>(body[offset]);
    const std::size_t index = byte & 0x3f;
    if ((byte & 0xc0) != OP_ADD || index >= fields.plain_count || body.size() - offset < 9) {
        return false;
    }
    const std::byte* value = body.data() + offset + 1;
    StateValue& slot = fields.plain_values[index];
    switch (fields.plain_types[index].wire) {
    case WireType::Float32: {
        std::uint32_t bits = 0;
        std::memcpy(&bits, value, sizeof bits);
        slot.set_number(std::bit_cast<float>(little_endian(bits)));
        offset += 5;
        return true;
    }
    case WireType::Float64: {
        std::uint64_t bits = 0;
        std::memcpy(&bits, value, sizeof bits);
        slot.set_number(std::bit_cast<double>(little_endian(bits)));
        offset += 9;
        return true;
    }
    case WireType::UInt8:
        slot.set_number(std::to_integer<std::uint8_t>(*value));
        offset += 2;
        return true;
    default:
        return false;
    }
}

} // namespace

std::expected<void, DecodeError> StateApplier::apply(std::span<const std::byte> body,
                                                     std::vector<RootFieldChange>* changes) {
    _changes = changes;
    _first_error.reset();
    _growth_left = MAX_LIST_GROWTH;
    _work_left = MAX_FRAME_WORK;
    _too_much_work = false;
    SchemaReader reader(body);
    // Entries are not dropped during a frame, so this pointer stays valid.
    Ref* cur = _refs.find(0);
    // Below the root nothing is reported, so number fields of records there
    // skip the general path.
    while (!reader.at_end() && !_too_much_work) {
        std::size_t offset = reader.offset();
        if (store_plain_number(*cur, body, offset)) {
            reader.seek(offset);
            continue;
        }
        if (reader.peek() == SWITCH_TO_STRUCTURE) {
            if (cur->holes) {
                // Closed whatever the budget says; past it the frame ends here.
                const bool within_budget =
                    spend(reader, static_cast<StateList*>(cur->node)->items().size());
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
                note_error(reader, ErrorCode::StateInconsistent,
                           format_text("switch to unknown refId {}", id));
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
    end_segment(*cur);
    _changes = nullptr;
    if (_too_much_work) {
        note_error(reader, ErrorCode::LimitExceeded, TOO_MUCH_WORK);
    }
    if (reader.failed() && !_first_error) {
        _first_error = reader.to_error();
    }
    if (_first_error) {
        return std::unexpected(std::move(*_first_error));
    }
    return {};
}

void StateApplier::record_operation(SchemaReader& reader, Ref& cur) {
    const std::uint8_t byte = reader.read_u8();
    const auto op = static_cast<std::uint8_t>(byte & 0xc0);
    const std::size_t index = byte & 0x3f;
    if (index >= cur.type->fields.size()) {
        note_error(reader, ErrorCode::StateInconsistent,
                   format_text("field {} is not in {}", index, cur.type->record->name()));
        skip_to_known(reader);
        return;
    }
    const ValueType& type = cur.type->fields[index];
    StateValue& slot = static_cast<StateRecord*>(cur.node)->slot(index);
    const bool reporting = cur.id == 0 && _changes != nullptr;

    if (is_primitive(type.wire)) {
        if (op == OP_DELETE) {
            if (!slot.is_none()) {
                if (reporting) {
                    report(index, RootFieldChange::Kind::Replace, {}, {}, slot);
                }
                slot.set_none();
            }
            return;
        }
        // Read straight into the slot; a copy of the old value is made only
        // when the root reports it.
        if (type.wire == WireType::String) {
            const std::string_view bytes = reader.read_string_bytes();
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
            report(index, RootFieldChange::Kind::Replace, {}, slot, _previous);
        }
        return;
    }

    StateNode* const previous_node = slot.node_ptr();
    const StateValue previous = StateValue::node(previous_node);
    if (has_delete(op)) {
        release(previous_node);
        if (op != OP_DELETE_AND_ADD) {
            clear_slot(slot);
        }
    }
    if (op == OP_DELETE) {
        if (previous_node != nullptr && reporting) {
            report(index, RootFieldChange::Kind::Replace, {}, {}, previous);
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
                release(previous_node);
            }
            if (reporting && spend(reader, collection_size(*previous_node))) {
                report_all_removed(index, *previous_node);
            }
        }
        if (cur.id == 0) {
            _refs.find(node->ref_id())->root_field = static_cast<std::int16_t>(index);
        }
    }
    if (node != previous_node) {
        store(slot, StateValue::node(node));
    }
    // The server's clients see a collection field as replaced whenever it is
    // written, even with the same instance (e.g. a full state's change sent
    // again in the next patch).
    if (reporting && (node != previous_node || type.wire != WireType::Ref)) {
        report(index, RootFieldChange::Kind::Replace, {}, slot, previous);
    }
}

void StateApplier::list_operation(SchemaReader& reader, Ref& cur) {
    auto& items = static_cast<StateList*>(cur.node)->items();
    const std::uint8_t op = reader.read_u8();
    if (reader.failed()) {
        return;
    }
    const bool reporting = cur.root_field >= 0 && _changes != nullptr;
    const auto field = static_cast<std::size_t>(cur.root_field);

    if (op == OP_CLEAR) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].is_none()) {
                continue;
            }
            if (reporting) {
                report_item(field, OP_DELETE, StateValue::number(double(i)), {}, items[i]);
            }
            release(items[i].node_ptr());
            clear_slot(items[i]);
        }
        items.clear();
        return;
    }
    if (op == OP_REVERSE) {
        if (!spend(reader, items.size())) {
            return;
        }
        std::reverse(items.begin(), items.end());
        return;
    }
    if (op == OP_DELETE_BY_REFID) {
        const std::uint32_t id = reader.read_index();
        const Ref* ref = reader.failed() ? nullptr : _refs.find(id);
        if (ref == nullptr || !spend(reader, items.size())) {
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
        release(target);
        clear_slot(*it);
        cur.holes = true;
        if (reporting) {
            report_item(field, OP_DELETE, StateValue::number(double(position)), {}, previous);
        }
        return;
    }

    std::size_t index = 0;
    if (op == OP_ADD_BY_REFID) {
        // The refId names the item; it keeps its position when present.
        const std::uint32_t id = reader.read_index();
        const Ref* ref = reader.failed() ? nullptr : _refs.find(id);
        index = items.size();
        if (ref != nullptr && spend(reader, items.size())) {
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
    if (op != OP_DELETE && index > items.size() + std::min(reader.remaining(), _growth_left)) {
        note_error(reader, ErrorCode::StateInconsistent,
                   format_text("list position {} is out of range", index));
        skip_to_known(reader);
        return;
    }
    if (op != OP_DELETE && index > items.size()) {
        _growth_left -= index - items.size();
    }
    _previous = index < items.size() ? items[index] : StateValue{};
    if (has_delete(op)) {
        release(_previous.node_ptr());
        if (op != OP_DELETE_AND_ADD && index < items.size()) {
            clear_slot(items[index]);
            cur.holes = true;
        }
    }
    if (op == OP_DELETE) {
        if (!_previous.is_none() && reporting) {
            report_item(field, op, StateValue::number(double(index)), {}, _previous);
        }
        return;
    }
    if (!read_value(reader, cur.item, op, _previous, _scratch) || _scratch == _previous) {
        return;
    }
    if (index == 0 && op == OP_ADD && !items.empty() && !items[0].is_none()) {
        // An ADD at the front while the front is taken inserts (unshift).
        if (!spend(reader, items.size())) {
            return;
        }
        items.insert(items.begin(), StateValue{});
    } else {
        if (op == OP_DELETE_AND_MOVE && index < items.size()) {
            items.erase(items.begin() + std::ptrdiff_t(index));
        }
        if (index >= items.size()) {
            if (index > items.size()) {
                cur.holes = true;
            }
            items.resize(index + 1);
        }
    }
    store(items[index], _scratch);
    if (reporting) {
        report_item(field, op, StateValue::number(double(index)), _scratch, _previous);
    }
}

void StateApplier::map_operation(SchemaReader& reader, Ref& cur) {
    auto* map = static_cast<StateMap*>(cur.node);
    auto* keys = cur.map_keys.get();
    const std::uint8_t op = reader.read_u8();
    if (reader.failed()) {
        return;
    }
    const bool reporting = cur.root_field >= 0 && _changes != nullptr;
    const auto field = static_cast<std::size_t>(cur.root_field);
    // Finding a key walks the entries.
    if (!spend(reader, map->size())) {
        return;
    }

    if (op == OP_CLEAR) {
        for (const StateMap::Entry& entry : map->entries()) {
            if (reporting) {
                report_item(field, OP_DELETE, StateValue::string(entry.key), {}, entry.value);
            }
            release(entry.value.node_ptr());
        }
        for (const StateMap::Entry& entry : map->entries()) {
            if (StateNode* node = entry.value.node_ptr()) {
                drop_holder(node);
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
        release(_previous.node_ptr());
        if (op != OP_DELETE_AND_ADD && known) {
            if (slot != nullptr) {
                clear_slot(*slot);
                map->erase(key);
            }
            keys->erase(index);
        }
    }
    if (op == OP_DELETE) {
        if (!_previous.is_none() && reporting) {
            report_item(field, op, StateValue::string(key), {}, _previous);
        }
        return;
    }
    if (!read_value(reader, cur.item, op, _previous, _scratch) || !known) {
        // A value for an index that was never announced is read and dropped.
        return;
    }
    slot = map->find(key);
    if (slot == nullptr) {
        slot = &map->insert(key, StateValue{});
    }
    if (!(*slot == _scratch)) {
        store(*slot, _scratch);
    }
    if (reporting && !(_scratch == _previous)) {
        report_item(field, op, StateValue::string(key), _scratch, _previous);
    }
}

void StateApplier::end_segment(Ref& cur) {
    if (!cur.holes) {
        return;
    }
    std::erase_if(static_cast<StateList*>(cur.node)->items(),
                  [](const StateValue& item) { return item.is_none(); });
    cur.holes = false;
}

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

StateNode* StateApplier::read_record_ref(SchemaReader& reader, std::int32_t declared,
                                         std::uint8_t op, const StateNode* previous) {
    const std::uint32_t id = reader.read_index();
    if (reader.failed()) {
        return nullptr;
    }
    if (id == 0) {
        // RefId 0 is the root; holding it as a child would make a cycle.
        note_error(reader, ErrorCode::StateInconsistent, "refId 0 (the root) given as a child");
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
        if (_types.find(type_id) == nullptr || !_types.is_same_or_subtype(type_id, declared_id)) {
            note_error(reader, ErrorCode::StateInconsistent,
                       format_text("type id {} does not fit {}", type_id,
                                   _types.find(declared_id)->record->name()));
            skip_to_known(reader);
            return nullptr;
        }
    }
    Ref* ref = _refs.find(id);
    if (ref == nullptr) {
        if (!has_add(op)) {
            note_error(reader, ErrorCode::StateInconsistent, format_text("unknown refId {}", id));
            skip_to_known(reader);
            return nullptr;
        }
        if (_refs.live_count() >= MAX_INSTANCES) {
            note_error(reader, ErrorCode::LimitExceeded,
                       format_text("more than {} instances", MAX_INSTANCES));
            skip_to_known(reader);
            return nullptr;
        }
        StateRecord* record = _tree.make_record(*_types.find(type_id)->record);
        record->set_ref_id(id);
        ref = &_refs.insert(id, record, static_cast<std::int32_t>(type_id));
    } else if (ref->kind != StateNode::Kind::Record ||
               !_types.is_same_or_subtype(static_cast<std::uint32_t>(ref->record), declared_id)) {
        note_error(
            reader, ErrorCode::StateInconsistent,
            format_text("refId {} is not a {}", id, _types.find(declared_id)->record->name()));
        skip_to_known(reader);
        return nullptr;
    }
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
        note_error(reader, ErrorCode::StateInconsistent,
                   "refId 0 (the root) given as a collection");
        skip_to_known(reader);
        return nullptr;
    }
    const StateNode::Kind kind =
        type.wire == WireType::Array ? StateNode::Kind::List : StateNode::Kind::Map;
    Ref* ref = _refs.find(id);
    if (ref == nullptr) {
        if (_refs.live_count() >= MAX_INSTANCES) {
            note_error(reader, ErrorCode::LimitExceeded,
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
        note_error(reader, ErrorCode::StateInconsistent,
                   format_text("refId {} is not a collection of the declared type", id));
        skip_to_known(reader);
        return nullptr;
    }
    if (ref->node != previous || op == OP_DELETE_AND_ADD) {
        ++ref->count;
    }
    return ref->node;
}

void StateApplier::release(StateNode* node) {
    if (node == nullptr) {
        return;
    }
    const std::uint32_t id = node->ref_id();
    Ref* ref = _refs.find(id);
    // Unknown instances and counts already at zero are left alone.
    if (ref == nullptr || ref->node != node || ref->count <= 0) {
        return;
    }
    if (--ref->count <= 0 && !ref->queued) {
        ref->queued = true;
        _drop_queue.push_back(id);
    }
}

void StateApplier::store(StateValue& slot, const StateValue& value) {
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

void StateApplier::clear_slot(StateValue& slot) {
    StateNode* old_node = slot.node_ptr();
    slot.set_none();
    if (old_node != nullptr) {
        drop_holder(old_node);
    }
}

void StateApplier::drop_holder(StateNode* node) {
    if (node->remove_holder() == 0 && !node->free_pending() && !_refs.holds(node)) {
        node->set_free_pending(true);
        _free_queue.push_back(node);
    }
}

void StateApplier::collect_garbage() {
    while (!_drop_queue.empty()) {
        const std::uint32_t id = _drop_queue.back();
        _drop_queue.pop_back();
        Ref* ref = _refs.find(id);
        if (ref == nullptr) {
            continue;
        }
        ref->queued = false;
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
        if (node->holder_count() > 0 || _refs.holds(node)) {
            continue;
        }
        for_each_child(*node, [this](StateNode* child) { drop_holder(child); });
        _tree.destroy(node);
    }
}

void StateApplier::report(std::size_t field, RootFieldChange::Kind kind, const StateValue& key,
                          const StateValue& value, const StateValue& previous) {
    if (_changes->size() >= MAX_FRAME_CHANGES) [[unlikely]] {
        _too_much_work = true;
        return;
    }
    // Built member by member from the arguments: a value-initialised entry
    // would be zero-filled first, which costs more than the copies.
    _changes->emplace_back(field, kind, key, value, previous);
}

void StateApplier::report_item(std::size_t field, std::uint8_t op, const StateValue& key,
                               const StateValue& value, const StateValue& previous) {
    using Kind = RootFieldChange::Kind;
    if (has_delete(op)) {
        if (!previous.is_none()) {
            report(field, Kind::Remove, key, {}, previous);
        }
        if (has_add(op)) {
            report(field, Kind::Add, key, value, previous);
        }
    } else if (has_add(op) && !(value == previous)) {
        report(field, Kind::Add, key, value, previous);
    }
    if (!(value == previous)) {
        report(field, Kind::Change, key, value, previous);
    }
}

void StateApplier::report_all_removed(std::size_t field, const StateNode& collection) {
    if (collection.kind() == StateNode::Kind::List) {
        const auto& items = static_cast<const StateList&>(collection).items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].is_none()) {
                report_item(field, OP_DELETE, StateValue::number(double(i)), {}, items[i]);
            }
        }
    } else if (collection.kind() == StateNode::Kind::Map) {
        for (const auto& entry : static_cast<const StateMap&>(collection).entries()) {
            report_item(field, OP_DELETE, StateValue::string(entry.key), {}, entry.value);
        }
    }
}

bool StateApplier::spend(SchemaReader& reader, std::size_t steps) {
    if (steps <= _work_left) {
        _work_left -= steps;
        return true;
    }
    _work_left = 0;
    _too_much_work = true;
    note_error(reader, ErrorCode::LimitExceeded, TOO_MUCH_WORK);
    reader.seek(reader.bytes().size());
    return false;
}

void StateApplier::note_error(SchemaReader& reader, ErrorCode code, std::string_view message) {
    if (!_first_error) {
        _first_error = DecodeError{code, 0, reader.offset(),
                                   QString::fromUtf8(message.data(), message.size())};
    }
}

void StateApplier::skip_to_known(SchemaReader& reader) {
    const auto bytes = reader.bytes();
    for (std::size_t at = reader.offset(); at < bytes.size(); ++at) {
        if (std::to_integer<int>(bytes[at]) != SWITCH_TO_STRUCTURE) {
            continue;
        }
        SchemaReader probe(bytes, at + 1);
        const std::uint32_t id = probe.read_index();
        if (!probe.failed() && _refs.find(id) != nullptr) {
            reader.seek(at);
            return;
        }
    }
    reader.seek(bytes.size());
}

} // namespace room
