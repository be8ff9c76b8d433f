#include "core/random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, StepsTheCongruentialGenerator) {
    std::uint32_t seed = 0;
    EXPECT_EQ(core::nextSeed(seed), 1u);
    EXPECT_EQ(core::nextSeed(seed), 134775814u);
    seed = 0xFFFFFFFFu;  // wraps modulo 2^32
    EXPECT_EQ(core::nextSeed(seed), 4160191484u);
}

TEST(Random, NumbersBelowFromAFixedSeed) {
    // The new seed times n, divided by 2^32: six picks of the writer's positions (below 18),
    // then picks below other limits.
    std::uint32_t seed = 0x12345678u;
    for (const int expected : {14, 8, 15, 17, 16, 15})
        EXPECT_EQ(core::randomBelow(seed, 18), expected);
    EXPECT_EQ(seed, 0xE28F6D7Au);
    seed = 0x7FFFFFFFu;
    struct Case {
        std::uint16_t below, expected;
    };
    for (const Case c : {Case{18, 8}, Case{20, 14}, Case{32, 0}, Case{1000, 632}})
        EXPECT_EQ(core::randomBelow(seed, c.below), c.expected) << c.below;
    EXPECT_EQ(seed, 0xA1DA862Bu);
    for (int k = 0; k < 1000; ++k)
        EXPECT_LT(core::randomBelow(seed, 20), 20);
}

TEST(Random, SeedTakesHoursMinutesLowAndSecondsHundredthsHigh) {
    EXPECT_EQ(core::seedFromTime({.hours = 12, .minutes = 34, .seconds = 56, .hundredths = 78}),
              0x384E0C22u);
}

}  // namespace
