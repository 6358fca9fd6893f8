#pragma once

#include "room/state/state_node.h"

#include <cstddef>
#include <string>

namespace room {

// Writes a state value as JSON text in the form the server's own JavaScript
// clients print it (JSON.stringify of toJSON()): records as objects with
// their present fields in field order, lists as arrays, maps as objects in
// insertion order, numbers in JavaScript's shortest form. For logs and for
// comparing a decoded state with the server's. Nesting deeper than
// STATE_JSON_MAX_DEPTH, and every instance after the first
// STATE_JSON_MAX_NODES, is written as null, so a state that shares or nests
// instances without end still prints in bounded time.
[[nodiscard]] std::string state_to_json(const StateValue& value);
[[nodiscard]] std::string state_to_json(const StateRecord& record);

// A number as JavaScript's Number.prototype.toString writes it.
[[nodiscard]] std::string js_number_text(double value);

inline constexpr int STATE_JSON_MAX_DEPTH = 64;
inline constexpr std::size_t STATE_JSON_MAX_NODES = 100000;

} // namespace room
