// The retrace schedule of the machines that run in real time (live and web): retrace k begins at
// t0 + k / 70 s, on the nanosecond ticks of a steady clock.
#pragma once

#include <chrono>
#include <cstdint>

#include "machine/machine.h"

namespace platform {

inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// When retrace k begins, counted from t0: the first nanosecond tick at or after k / 70 s.
constexpr std::chrono::nanoseconds retraceStart(std::int64_t k) {
    return std::chrono::nanoseconds((k * kNanosPerSecond + kRetracesPerSecond - 1) /
                                    kRetracesPerSecond);
}

// The retrace in progress at `elapsed` since t0 (0 until the first boundary after t0).
constexpr std::int64_t currentRetrace(std::chrono::nanoseconds elapsed) {
    return elapsed.count() * kRetracesPerSecond / kNanosPerSecond;
}

// The first retrace that begins strictly after `elapsed`.
constexpr std::int64_t nextRetrace(std::chrono::nanoseconds elapsed) {
    return currentRetrace(elapsed) + 1;
}

}  // namespace platform
