#pragma once

#include "room/decoder/type_table.h"
#include "room/state/record_type.h"
#include "room/state/root_field_change.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace room::test {

// Bytes from hex text such as "0f ff 01 40 01" (spaces optional).
std::vector<std::byte> bytes_from_hex(std::string_view hex);

// Root changes as notification keys, "field:replace" and so on, in order.
std::vector<std::string> change_keys(const RecordType& root,
                                     const std::vector<RootFieldChange>& changes);

// The refIds of a list such as "0,1,2".
std::string join_ids(const std::vector<std::uint32_t>& ids);

// The client-side declaration of the probe room's types (title, small,
// medium, ... pos), for checking its captured handshake.
const RecordTypeSet& probe_declarations();

// A small layout for hand-written frames:
//   type 0 Box: 0 items: array of Item, 1 tags: array of string,
//               2 things: map of Item, 3 words: map of string,
//               4 child: Item, 5 n: uint8
//   type 1 Item: 0 label: string, 1 qty: uint8
// With `with_subtype`, type 2 Special extends Item with 2 power: uint8.
TypeTable box_types(bool with_subtype = false);

} // namespace room::test
