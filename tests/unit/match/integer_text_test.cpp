/*
 * Feeds pairs of UTF-8 texts to match::equal_as_integers and checks the answer against a table. A
 * sign and leading zeros do not matter, so "007" and "+7" equal "7".
 */
#include "match/integer_text.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct IntegerCase {
    const char* a;
    const char* b;
    bool equal;
};

// Test names show the two texts, not the case's bytes.
[[maybe_unused]] void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << '"' << c.a << "\" vs \"" << c.b << '"';
}

class EqualAsIntegersTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(EqualAsIntegersTest, ComparesDecimalWholeNumbersByValue) {
    EXPECT_EQ(
        match::equal_as_integers(QString::fromUtf8(GetParam().a), QString::fromUtf8(GetParam().b)),
        GetParam().equal)
        << GetParam().a << " vs " << GetParam().b;
}

// Identical texts can still be unequal: "" and "+" hold no digit, so neither is a number. A
// decimal point, a leading space or a full-width digit rules a text out too.
INSTANTIATE_TEST_SUITE_P(
    Cases, EqualAsIntegersTest,
    ::testing::Values(IntegerCase{"7", "7", true}, IntegerCase{"007", "7", true},
                      IntegerCase{"+7", "7", true}, IntegerCase{"-0", "0", true},
                      IntegerCase{"-7", "7", false}, IntegerCase{"", "", false},
                      IntegerCase{"+", "+", false}, IntegerCase{"7.0", "7", false},
                      IntegerCase{" 7", "7", false}, IntegerCase{"７", "7", false}));

} // namespace
