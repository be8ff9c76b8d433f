/*
 * Reads the steady clock, which changes to the system's date do not move.
 */
#include "machines/live/live_clock.h"

namespace platform::live {

std::chrono::nanoseconds liveClock() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

}  // namespace platform::live
