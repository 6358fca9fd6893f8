#include "match/state_reading.h"

#include "room/state/state_node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace match {

int whole_number(const room::StateValue& value) {
    const double number = value.to_number(0.0);
    if (!std::isfinite(number)) {
        return 0;
    }
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(number, low, high)));
}

} // namespace match
