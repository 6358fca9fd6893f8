#pragma once

namespace room {
class StateValue;
}

namespace match {

// A state number as a whole number: truncated toward zero, 0 when absent or
// not a finite number, kept within the range of int.
[[nodiscard]] int whole_number(const room::StateValue& value);

} // namespace match
