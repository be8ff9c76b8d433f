// The live machine's sleep: until a time on the live clock, cut short by a quit request. The
// music waits pause for half a millisecond at a time, so the sleep must be that fine.
#pragma once

#include <chrono>

namespace platform::live {

// Sleeps until liveClock() reaches `deadline`; returns false, at once, when a quit is raised
// before or meanwhile.
bool sleepUnlessQuit(std::chrono::nanoseconds deadline);

}  // namespace platform::live
