// The intro's pseudo-random numbers: one 32-bit linear congruential generator.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace core {

// seed := seed * 134775813 + 1 (mod 2^32); returns the new seed.
inline std::uint32_t nextSeed(std::uint32_t& seed) {
    seed = seed * 134775813u + 1u;
    return seed;
}

// A number below n: the new seed times n, divided by 2^32, rounded down.
inline std::uint16_t randomBelow(std::uint32_t& seed, std::uint16_t n) {
    return static_cast<std::uint16_t>((static_cast<std::uint64_t>(nextSeed(seed)) * n) >> 32);
}

// The seed formed from the time of day: hours and minutes in the low 16 bits, seconds and
// hundredths in the high 16 bits (each pair as high byte, low byte).
inline std::uint32_t seedFromTime(const platform::TimeOfDay& t) {
    const std::uint32_t low = (std::uint32_t{t.hours} << 8) | t.minutes;
    const std::uint32_t high = (std::uint32_t{t.seconds} << 8) | t.hundredths;
    return (high << 16) | low;
}

}  // namespace core
