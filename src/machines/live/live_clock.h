// The live machine's one clock: the steady clock, read here and nowhere else on the live side,
// so the retraces, the waits and the sound's position all count the same time.
#pragma once

#include <chrono>

namespace platform::live {

// Time since an arbitrary fixed start, in nanoseconds; never goes back.
std::chrono::nanoseconds liveClock();

}  // namespace platform::live
