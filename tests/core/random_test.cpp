#include "core/random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, StepsTheCongruentialGenerator) {
    std::uint32_t seed = 0;
    EXPECT_EQ(core::nextSeed(seed), 1u);
    EXPECT_EQ(core::nextSeed(seed), 134775814u);
    seed = 0xFFFFFFFFu;  // wraps modulo 2^32
    EXPECT_EQ(core::nextSeed(seed), static_cast<std::uint32_t>(0xFFFFFFFFull * 134775813ull + 1));
}

TEST(Random, NumberBelowIsTheNewSeedScaledDown) {
    std::uint32_t seed = 0x7FFFFFFFu;
    const std::uint32_t next = 0x7FFFFFFFu * 134775813u + 1u;
    EXPECT_EQ(core::randomBelow(seed, 18),
              static_cast<std::uint16_t>((std::uint64_t{next} * 18) >> 32));
    for (int k = 0; k < 1000; ++k)
        EXPECT_LT(core::randomBelow(seed, 20), 20);
}

TEST(Random, SeedTakesHoursMinutesLowAndSecondsHundredthsHigh) {
    EXPECT_EQ(core::seedFromTime({.hours = 12, .minutes = 34, .seconds = 56, .hundredths = 78}),
              0x384E0C22u);
}

}  // namespace
