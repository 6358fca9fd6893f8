#pragma once

#include "room/decoder/decode_error.h"
#include "room/decoder/type_table.h"
#include "room/state/record_type.h"
#include "room/state/state_node.h"

#include <expected>

namespace room {

// The fixed layout in which the join handshake describes the server's types:
// a root with `types` (a list of type records, each with `id`, `extendsId`
// and a list of `fields` of `name`, `type` and `referencedType`) and
// `rootType`.
[[nodiscard]] const TypeTable& reflection_layout();

// Reads a decoded handshake into the server's types and checks them against
// the client's compiled-in root type: every field the client declares must be
// at its index with the same name, wire type and element type, in the root and
// in every record type reachable from it. Extra trailing fields are allowed.
// The matched server types take the client's type names.
[[nodiscard]] std::expected<TypeTable, DecodeError>
types_from_reflection(const StateRecord& reflection, const RecordType& expected_root);

} // namespace room
