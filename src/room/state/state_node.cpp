/*
 * Implements the tagged value and the record, list and map nodes it can point at. A value's kind
 * decides which payload counts, and payloads of earlier kinds may linger unused. Reads go from a
 * value through record(), list() or map() to a node, and from there by field, index or key to the
 * next value. A failed element lookup yields one shared none value, so lookups can be chained
 * without checking each step.
 */
#include "room/state/state_node.h"

#include <algorithm>

namespace room {

namespace {

// Returned by reference for a missing element, so it must outlive each caller's use; being const,
// it cannot be changed through such a reference.
const StateValue NONE_VALUE;

} // namespace

StateValue StateValue::boolean(bool value) {
    StateValue v;
    v.set_boolean(value);
    return v;
}

StateValue StateValue::number(double value) {
    StateValue v;
    v.set_number(value);
    return v;
}

StateValue StateValue::string(std::string_view utf8) {
    StateValue v;
    v.set_string(utf8);
    return v;
}

StateValue StateValue::node(StateNode* node) {
    StateValue v;
    v.set_node(node);
    return v;
}

// An empty string is still of kind String and gives empty text, not the fallback.
QString StateValue::to_qstring(const QString& fallback) const {
    if (_kind != Kind::String) {
        return fallback;
    }
    return QString::fromUtf8(_text.data(), static_cast<qsizetype>(_text.size()));
}

QVariant StateValue::primitive_variant() const {
    switch (_kind) {
    case Kind::Boolean:
        return _boolean;
    case Kind::Number:
        return _number;
    case Kind::String:
        return to_qstring();
    case Kind::None:
    case Kind::Node:
        return {};
    }
    return {};
}

// The cast relies on the kind tag, which StateRecord's constructor fixes for the node's lifetime;
// list() and map() work the same way.
const StateRecord* StateValue::record() const {
    if (_kind != Kind::Node || _node == nullptr || _node->kind() != StateNode::Kind::Record) {
        return nullptr;
    }
    return static_cast<const StateRecord*>(_node);
}

const StateList* StateValue::list() const {
    if (_kind != Kind::Node || _node == nullptr || _node->kind() != StateNode::Kind::List) {
        return nullptr;
    }
    return static_cast<const StateList*>(_node);
}

const StateMap* StateValue::map() const {
    if (_kind != Kind::Node || _node == nullptr || _node->kind() != StateNode::Kind::Map) {
        return nullptr;
    }
    return static_cast<const StateMap*>(_node);
}

void StateValue::set_string(std::string_view utf8) {
    _kind = Kind::String;
    _text.assign(utf8.data(), utf8.size());
    _node = nullptr;
}

// A null node becomes none. The holder count is left alone here, so whoever counts holders must
// call add_holder and remove_holder itself.
void StateValue::set_node(StateNode* node) {
    _kind = node != nullptr ? Kind::Node : Kind::None;
    _node = node;
}

// Compares only the payload of the current kind: a value set to 5 and then to true still carries
// the 5. Nodes compare by identity, so two records with equal fields differ, and a NaN number is
// unequal even to itself.
bool operator==(const StateValue& a, const StateValue& b) {
    if (a._kind != b._kind) {
        return false;
    }
    switch (a._kind) {
    case StateValue::Kind::None:
        return true;
    case StateValue::Kind::Boolean:
        return a._boolean == b._boolean;
    case StateValue::Kind::Number:
        return a._number == b._number;
    case StateValue::Kind::String:
        return a._text == b._text;
    case StateValue::Kind::Node:
        return a._node == b._node;
    }
    return false;
}

// Slots line up with the type's field indices and start as none. Only a pointer to the type is
// kept, so the type must outlive the record.
StateRecord::StateRecord(const RecordType& type)
    : StateNode(Kind::Record), _type(&type), _slots(type.field_count()) {}

const StateValue& StateRecord::field(std::string_view name) const {
    const int index = _type->index_of(name);
    return index < 0 ? NONE_VALUE : field(static_cast<std::size_t>(index));
}

// Checks the range, unlike slot(), which needs a valid index.
const StateValue& StateRecord::field(std::size_t index) const {
    return index < _slots.size() ? _slots[index] : NONE_VALUE;
}

const StateValue& StateList::at(std::size_t index) const {
    return index < _items.size() ? _items[index] : NONE_VALUE;
}

std::vector<QString> StateMap::keys() const {
    std::vector<QString> result;
    result.reserve(_entries.size());
    for (const auto& entry : _entries) {
        result.push_back(QString::fromUtf8(entry.key.data(), qsizetype(entry.key.size())));
    }
    return result;
}

// Scans the entries comparing raw bytes. A key stored with a none value reads the same here as an
// absent one; contains() tells them apart.
const StateValue& StateMap::at(std::string_view key) const {
    for (const auto& entry : _entries) {
        if (entry.key == key) {
            return entry.value;
        }
    }
    return NONE_VALUE;
}

const StateValue& StateMap::at(const QString& key) const {
    // Named so that the bytes outlive the view passed on.
    const QByteArray utf8 = key.toUtf8();
    return at(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

bool StateMap::contains(std::string_view key) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [key](const Entry& entry) { return entry.key == key; });
}

StateValue* StateMap::find(std::string_view key) {
    for (auto& entry : _entries) {
        if (entry.key == key) {
            return &entry.value;
        }
    }
    return nullptr;
}

// An existing key keeps its position: with a, b stored, inserting a again leaves the order a, b,
// while erasing a first gives b, a.
StateValue& StateMap::insert(std::string_view key, StateValue value) {
    if (StateValue* existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    // Growth may move the entries, so references and pointers from earlier at() or find() calls
    // may no longer hold.
    _entries.push_back(Entry{std::string(key), std::move(value)});
    return _entries.back().value;
}

bool StateMap::erase(std::string_view key) {
    const auto it = std::find_if(_entries.begin(), _entries.end(),
                                 [key](const Entry& entry) { return entry.key == key; });
    if (it == _entries.end()) {
        return false;
    }
    // Later entries move down one place, which keeps insertion order. A node the value pointed at
    // is not destroyed.
    _entries.erase(it);
    return true;
}

} // namespace room
