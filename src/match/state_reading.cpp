/*
 * Converts raw state values into the numbers and enums that the match code works with. The word
 * readers share word_of(), which turns a value that is not a text into an empty word, so a wrong
 * type takes the same path as an empty text instead of failing. Matching is exact, including case,
 * and the last return of each reader decides what an unknown word means.
 */
#include "match/state_reading.h"

#include "room/state/state_node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace match {

namespace {

// The value's text; empty when it is not a text.
std::string_view word_of(const room::StateValue& value) {
    return value.is_string() ? std::string_view(value.utf8()) : std::string_view();
}

} // namespace

bool is_number(const room::StateValue& value) {
    return value.kind() == room::StateValue::Kind::Number;
}

int whole_number(const room::StateValue& value) {
    const double number = value.to_number(0.0);
    // Catches NaN as well as the infinities; clamp would let NaN through to the cast, where the
    // conversion is undefined.
    if (!std::isfinite(number)) {
        return 0;
    }
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined. So 3e9 gives 2147483647, and -2.7 gives -2.
    return static_cast<int>(std::trunc(std::clamp(number, low, high)));
}

std::optional<RoomPhase> room_phase(const room::StateValue& value) {
    const std::string_view word = word_of(value);
    if (word == "lobby") {
        return RoomPhase::Lobby;
    }
    if (word == "playing") {
        return RoomPhase::Playing;
    }
    if (word == "finished") {
        return RoomPhase::Finished;
    }
    return std::nullopt;
}

OathPhase oath_phase(const room::StateValue& value) {
    const std::string_view word = word_of(value);
    if (word == "responding") {
        return OathPhase::Responding;
    }
    if (word == "cd") {
        return OathPhase::Cd;
    }
    return OathPhase::Idle;
}

HazardPhase hazard_phase(const room::StateValue& value) {
    const std::string_view word = word_of(value);
    // The empty word is tested apart from unknown ones, so a missing phase stays Calm while an
    // unfamiliar word falls through to Other.
    if (word.empty() || word == "calm") {
        return HazardPhase::Calm;
    }
    if (word == "warning") {
        return HazardPhase::Warning;
    }
    if (word == "disaster") {
        return HazardPhase::Disaster;
    }
    return HazardPhase::Other;
}

HeadTextKind head_text_kind(const room::StateValue& value) {
    const std::string_view word = word_of(value);
    if (word.empty()) {
        return HeadTextKind::None;
    }
    if (word == "oath") {
        return HeadTextKind::Oath;
    }
    if (word == "suspicion") {
        return HeadTextKind::Suspicion;
    }
    if (word == "defuse") {
        return HeadTextKind::Defuse;
    }
    return HeadTextKind::Other;
}

} // namespace match
