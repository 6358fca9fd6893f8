/*
 * Checks the random source with fixed seeds, so a failure repeats on each run: equal seeds give
 * equal sequences, and range() and uniform() keep to their bounds.
 */
#include "platform/random_source.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomSource, SameSeedGivesTheSameSequence) {
    platform::RandomSource a(42);
    // Two sources drawn from in turn must not disturb each other, so neither may use shared state.
    platform::RandomSource b(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.next_u32(), b.next_u32());
    }
}

TEST(RandomSource, RangeIncludesBothEndsAndNothingOutside) {
    platform::RandomSource random(7);
    bool saw_low = false;
    bool saw_high = false;
    // Five values are possible, so 2000 draws leave practically no chance of missing an end.
    for (int i = 0; i < 2000; ++i) {
        const int value = random.range(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        saw_low = saw_low || value == -2;
        saw_high = saw_high || value == 2;
    }
    EXPECT_TRUE(saw_low);
    EXPECT_TRUE(saw_high);
    EXPECT_EQ(random.range(5, 5), 5);
    // With the bounds reversed the first one comes back; the call does not fail.
    EXPECT_EQ(random.range(5, 1), 5);
}

// Zero is allowed and 1.0 is not, so scaling by a small count n and rounding down gives an index
// below n.
TEST(RandomSource, UniformStaysInTheUnitInterval) {
    platform::RandomSource random(3);
    for (int i = 0; i < 1000; ++i) {
        const double value = random.uniform();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}

} // namespace
