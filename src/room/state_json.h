#pragma once

#include "room/state_node.h"

#include <string>

namespace room {

// Writes a state value as JSON text in the form the server's own JavaScript
// clients print it (JSON.stringify of toJSON()): records as objects with
// their present fields in field order, lists as arrays, maps as objects in
// insertion order, numbers in JavaScript's shortest form. For logs and for
// comparing a decoded state with the server's. Nesting deeper than
// MAX_DEPTH is written as null.
[[nodiscard]] std::string state_to_json(const StateValue& value);
[[nodiscard]] std::string state_to_json(const StateRecord& record);

// A number as JavaScript's Number.prototype.toString writes it.
[[nodiscard]] std::string js_number_text(double value);

inline constexpr int STATE_JSON_MAX_DEPTH = 64;

} // namespace room
