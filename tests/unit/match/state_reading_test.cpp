/*
 * Feeds the same state value to four readers, for room phase, oath phase, hazard phase and head
 * text, and compares each result with a table row. A row therefore checks a reader's own words and
 * also that it does not react to the words of the others. The readers differ in their fallback,
 * which is the main thing the table pins down.
 */
#include "match/state_reading.h"
#include "room/state/state_node.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using match::HazardPhase;
using match::HeadTextKind;
using match::OathPhase;
using match::RoomPhase;
using room::StateValue;

// One state value and what each phase reader makes of it. The words are
// the wire's exact spelling; anything else must fall to the value the
// client has always given an unexpected word.
struct WordCase {
    const char* name;
    StateValue value;
    // Empty for anything but the three room words, so a caller can tell an unknown phase from a
    // real one.
    std::optional<RoomPhase> room;
    // Idle is both a word of its own and the fallback, so an unknown word cannot be told from
    // "idle".
    OathPhase oath;
    // A missing, empty or non-string value gives Calm, while a non-empty unknown word gives Other.
    HazardPhase hazard;
    // Splits in the same way as the hazard: None when there is no usable word, Other when there is
    // one the reader does not know.
    HeadTextKind head;
};

[[maybe_unused]] void PrintTo(const WordCase& c, std::ostream* os) {
    *os << c.name;
}

class PhaseWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(PhaseWordTest, EachReaderKnowsOnlyItsOwnWords) {
    const WordCase& c = GetParam();
    EXPECT_EQ(match::room_phase(c.value), c.room);
    EXPECT_EQ(match::oath_phase(c.value), c.oath);
    EXPECT_EQ(match::hazard_phase(c.value), c.hazard);
    EXPECT_EQ(match::head_text_kind(c.value), c.head);
}

// Matching is exact. "Warning" with a capital gives Other where "warning" gives
// HazardPhase::Warning, and "oath " with a trailing space gives Other where "oath" gives
// HeadTextKind::Oath. The number 1 is treated like an absent value and is not converted to text.
// GoogleTest needs the row names to be unique and made of letters, digits or underscores, as they
// become test names.
INSTANTIATE_TEST_SUITE_P(
    Words, PhaseWordTest,
    ::testing::Values(WordCase{"Absent", StateValue(), std::nullopt, OathPhase::Idle,
                               HazardPhase::Calm, HeadTextKind::None},
                      WordCase{"Empty", StateValue::string(""), std::nullopt, OathPhase::Idle,
                               HazardPhase::Calm, HeadTextKind::None},
                      WordCase{"Number", StateValue::number(1), std::nullopt, OathPhase::Idle,
                               HazardPhase::Calm, HeadTextKind::None},
                      WordCase{"Lobby", StateValue::string("lobby"), RoomPhase::Lobby,
                               OathPhase::Idle, HazardPhase::Other, HeadTextKind::Other},
                      WordCase{"Playing", StateValue::string("playing"), RoomPhase::Playing,
                               OathPhase::Idle, HazardPhase::Other, HeadTextKind::Other},
                      WordCase{"Finished", StateValue::string("finished"), RoomPhase::Finished,
                               OathPhase::Idle, HazardPhase::Other, HeadTextKind::Other},
                      WordCase{"Responding", StateValue::string("responding"), std::nullopt,
                               OathPhase::Responding, HazardPhase::Other, HeadTextKind::Other},
                      WordCase{"Cd", StateValue::string("cd"), std::nullopt, OathPhase::Cd,
                               HazardPhase::Other, HeadTextKind::Other},
                      WordCase{"Idle", StateValue::string("idle"), std::nullopt, OathPhase::Idle,
                               HazardPhase::Other, HeadTextKind::Other},
                      WordCase{"Calm", StateValue::string("calm"), std::nullopt, OathPhase::Idle,
                               HazardPhase::Calm, HeadTextKind::Other},
                      WordCase{"Warning", StateValue::string("warning"), std::nullopt,
                               OathPhase::Idle, HazardPhase::Warning, HeadTextKind::Other},
                      WordCase{"Disaster", StateValue::string("disaster"), std::nullopt,
                               OathPhase::Idle, HazardPhase::Disaster, HeadTextKind::Other},
                      WordCase{"Oath", StateValue::string("oath"), std::nullopt, OathPhase::Idle,
                               HazardPhase::Other, HeadTextKind::Oath},
                      WordCase{"Suspicion", StateValue::string("suspicion"), std::nullopt,
                               OathPhase::Idle, HazardPhase::Other, HeadTextKind::Suspicion},
                      WordCase{"Defuse", StateValue::string("defuse"), std::nullopt,
                               OathPhase::Idle, HazardPhase::Other, HeadTextKind::Defuse},
                      WordCase{"CapitalisedIsAnotherWord", StateValue::string("Warning"),
                               std::nullopt, OathPhase::Idle, HazardPhase::Other,
                               HeadTextKind::Other},
                      WordCase{"TrailingSpaceIsAnotherWord", StateValue::string("oath "),
                               std::nullopt, OathPhase::Idle, HazardPhase::Other,
                               HeadTextKind::Other}),
    [](const ::testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

} // namespace
