#pragma once

#include "room/state/state_node.h"

#include <cstddef>

namespace room {

// One change of a field of the root record, as collected while a frame is
// decoded and delivered after the whole frame is applied. For a collection
// field, Add/Remove are per item and Change accompanies every add, remove or
// replace of an item; Replace is a plain field's new value (also becoming
// absent) or the field being given another collection instance.
struct RootFieldChange {
    enum class Kind { Replace, Add, Remove, Change };
    std::size_t field_index = 0;
    Kind kind = Kind::Replace;
    // For items: the map key or the list position (as a string for maps).
    StateValue key;
    StateValue value;
    StateValue previous;
};

} // namespace room
