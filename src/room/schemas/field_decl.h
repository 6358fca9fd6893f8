#pragma once

#include "room/state/wire_type.h"

#include <string_view>

namespace room::schemas {

// A compiled-in field declaration: name, wire type and, for containers and
// references, the element (a record type's name or a primitive type).
struct FieldDecl {
    std::string_view name;
    WireType wire;
    std::string_view element_record = {};
    WireType element_primitive = WireType::String;
};

} // namespace room::schemas
