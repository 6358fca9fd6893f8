#pragma once

#include "room/state/wire_type.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace room {

class RecordType;

// One field of a record type. Its position in RecordType::fields() is its
// index on the wire.
struct FieldType {
    std::string name;
    WireType wire = WireType::String;
    // For Array and Map: the element's primitive type when the elements are
    // primitives (element_record is then null).
    WireType element_primitive = WireType::String;
    // For Ref, and for Array and Map of records: the referenced record type.
    const RecordType* element_record = nullptr;
};

// A record type of the state: a name and an ordered list of fields. The same
// class describes the types this client is built against and the types a
// server announces when a room is joined.
class RecordType {
public:
    explicit RecordType(std::string name) : _name(std::move(name)) {}

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] const std::vector<FieldType>& fields() const { return _fields; }
    [[nodiscard]] std::size_t field_count() const { return _fields.size(); }
    [[nodiscard]] const FieldType& field(std::size_t index) const { return _fields[index]; }
    // Index of the field with this name, or -1.
    [[nodiscard]] int index_of(std::string_view field_name) const;

    void add_field(FieldType field) { _fields.push_back(std::move(field)); }

private:
    std::string _name;
    std::vector<FieldType> _fields;
};

// Owns a set of record types that refer to each other, with a root.
class RecordTypeSet {
public:
    RecordType& add(std::string name);
    [[nodiscard]] const RecordType* find(std::string_view name) const;
    [[nodiscard]] const std::vector<std::unique_ptr<RecordType>>& types() const { return _types; }

    void set_root(const RecordType* root) { _root = root; }
    [[nodiscard]] const RecordType* root() const { return _root; }

private:
    std::vector<std::unique_ptr<RecordType>> _types;
    const RecordType* _root = nullptr;
};

} // namespace room
