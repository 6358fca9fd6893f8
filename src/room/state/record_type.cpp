/*
 * Name lookups by linear scan, where the first match wins, and creation of the types a set owns.
 */
#include "room/state/record_type.h"

namespace room {

int RecordType::index_of(std::string_view field_name) const {
    for (std::size_t i = 0; i < _fields.size(); ++i) {
        if (_fields[i].name == field_name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The reference stays valid as the set grows, since the vector moves only the owning pointers.
RecordType& RecordTypeSet::add(std::string name) {
    _types.push_back(std::make_unique<RecordType>(std::move(name)));
    return *_types.back();
}

const RecordType* RecordTypeSet::find(std::string_view name) const {
    for (const auto& type : _types) {
        if (type->name() == name) {
            return type.get();
        }
    }
    return nullptr;
}

} // namespace room
