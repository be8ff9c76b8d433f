// The live machine's sleep: until a time on the live clock, cut short by a quit request. The
// music waits pause for half a millisecond at a time, so the sleep must be that fine.
#pragma once

#include <chrono>

namespace platform::live {

// Sleeps until liveClock() reaches `deadline`; returns false, at once, when a quit is raised
// before or meanwhile.
bool sleepUnlessQuit(std::chrono::nanoseconds deadline);

// The system's half (quit_sleep_posix.cpp, quit_sleep_windows.cpp): sleeps for `span` at the
// most; a quit request may end it sooner.
void sleepAtMost(std::chrono::nanoseconds span);

}  // namespace platform::live
