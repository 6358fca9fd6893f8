#pragma once

#include "room/state/record_type.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace room {

class StateNode;
class StateRecord;
class StateList;
class StateMap;

// One value of the synchronised state: absent, a primitive, or a child
// record or collection. Every number is held as a double, as the server's own
// clients read them. Strings are kept as the UTF-8 bytes that arrived.
class StateValue {
public:
    enum class Kind : std::uint8_t { None, Boolean, Number, String, Node };

    StateValue() = default;
    // Copies take the text only for strings, so that copying a number (as
    // change reports do for every tick) touches no string buffer.
    StateValue(const StateValue& other)
        : _kind(other._kind), _boolean(other._boolean), _number(other._number), _node(other._node) {
        if (_kind == Kind::String) {
            _text = other._text;
        }
    }
    StateValue& operator=(const StateValue& other) {
        if (this != &other) {
            _kind = other._kind;
            _boolean = other._boolean;
            _number = other._number;
            _node = other._node;
            if (_kind == Kind::String) {
                _text = other._text;
            } else {
                _text.clear();
            }
        }
        return *this;
    }
    StateValue(StateValue&&) noexcept = default;
    StateValue& operator=(StateValue&&) noexcept = default;
    ~StateValue() = default;
    static StateValue boolean(bool value);
    static StateValue number(double value);
    static StateValue string(std::string_view utf8);
    static StateValue node(StateNode* node);

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] bool is_none() const { return _kind == Kind::None; }

    // Typed reads with a fallback for an absent value or a value of another kind.
    [[nodiscard]] bool to_bool(bool fallback = false) const {
        return _kind == Kind::Boolean ? _boolean : fallback;
    }
    [[nodiscard]] double to_number(double fallback = 0.0) const {
        return _kind == Kind::Number ? _number : fallback;
    }
    [[nodiscard]] QString to_qstring(const QString& fallback = {}) const;
    [[nodiscard]] const std::string& utf8() const { return _text; }
    [[nodiscard]] bool is_string() const { return _kind == Kind::String; }
    // A primitive as a variant (bool, double or QString); an invalid variant
    // for an absent value and for a node, which each reader carries its own way.
    [[nodiscard]] QVariant primitive_variant() const;

    [[nodiscard]] StateNode* node_ptr() const { return _kind == Kind::Node ? _node : nullptr; }
    [[nodiscard]] const StateRecord* record() const;
    [[nodiscard]] const StateList* list() const;
    [[nodiscard]] const StateMap* map() const;

    // Stores a new value in place; reuses the string's buffer.
    void set_none() {
        _kind = Kind::None;
        _node = nullptr;
    }
    void set_boolean(bool value) {
        _kind = Kind::Boolean;
        _boolean = value;
        _node = nullptr;
    }
    void set_number(double value) {
        _kind = Kind::Number;
        _number = value;
        _node = nullptr;
    }
    void set_string(std::string_view utf8);
    void set_node(StateNode* node);

    friend bool operator==(const StateValue& a, const StateValue& b);

private:
    Kind _kind = Kind::None;
    bool _boolean = false;
    double _number = 0.0;
    std::string _text;
    StateNode* _node = nullptr;
};

// Base of the three kinds of instance in the state tree. Nodes are owned by
// the tree that made them (StateTree); values only point at them.
class StateNode {
public:
    enum class Kind : std::uint8_t { Record, List, Map };

    virtual ~StateNode() = default;
    StateNode(const StateNode&) = delete;
    StateNode& operator=(const StateNode&) = delete;

    [[nodiscard]] Kind kind() const { return _kind; }

    // Bookkeeping of the decoder that owns the tree: the server's refId of
    // this instance, and how many value slots point at it (an instance is
    // freed only when no slot does, whatever the server's counts say).
    [[nodiscard]] std::uint32_t ref_id() const { return _ref_id; }
    void set_ref_id(std::uint32_t ref_id) { _ref_id = ref_id; }
    [[nodiscard]] std::uint32_t holder_count() const { return _holders; }
    void add_holder() { ++_holders; }
    // Returns the remaining count.
    std::uint32_t remove_holder() { return _holders > 0 ? --_holders : 0; }
    [[nodiscard]] bool free_pending() const { return _free_pending; }
    void set_free_pending(bool pending) { _free_pending = pending; }

protected:
    explicit StateNode(Kind kind) : _kind(kind) {}

private:
    Kind _kind;
    bool _free_pending = false;
    std::uint32_t _ref_id = 0;
    std::uint32_t _holders = 0;
};

// An instance of a record type: one value slot per field of its type.
class StateRecord final : public StateNode {
public:
    explicit StateRecord(const RecordType& type);

    [[nodiscard]] const RecordType& type() const { return *_type; }
    // The field's value; none when the field is absent or the type has no such field.
    [[nodiscard]] const StateValue& field(std::string_view name) const;
    [[nodiscard]] const StateValue& field(std::size_t index) const;

    [[nodiscard]] StateValue& slot(std::size_t index) { return _slots[index]; }
    [[nodiscard]] std::size_t slot_count() const { return _slots.size(); }

private:
    const RecordType* _type;
    std::vector<StateValue> _slots;
};

// An ordered list of primitives or of records.
class StateList final : public StateNode {
public:
    StateList() : StateNode(Kind::List) {}

    [[nodiscard]] std::size_t size() const { return _items.size(); }
    // The element at a 0-based position; none when out of range.
    [[nodiscard]] const StateValue& at(std::size_t index) const;

    [[nodiscard]] std::vector<StateValue>& items() { return _items; }
    [[nodiscard]] const std::vector<StateValue>& items() const { return _items; }

private:
    std::vector<StateValue> _items;
};

// A map from string keys to primitives or records, in insertion order.
class StateMap final : public StateNode {
public:
    struct Entry {
        std::string key;
        StateValue value;
    };

    StateMap() : StateNode(Kind::Map) {}

    [[nodiscard]] std::size_t size() const { return _entries.size(); }
    [[nodiscard]] const std::vector<Entry>& entries() const { return _entries; }
    [[nodiscard]] std::vector<QString> keys() const;
    // The element at a key; none when the key is absent.
    [[nodiscard]] const StateValue& at(std::string_view key) const;
    [[nodiscard]] const StateValue& at(const QString& key) const;
    [[nodiscard]] bool contains(std::string_view key) const;

    // Sets or inserts (at the end) the value of a key; returns the stored value.
    StateValue& insert(std::string_view key, StateValue value);
    // Removes a key; returns false when it was absent.
    bool erase(std::string_view key);
    void clear() { _entries.clear(); }
    [[nodiscard]] StateValue* find(std::string_view key);

private:
    std::vector<Entry> _entries;
};

} // namespace room
