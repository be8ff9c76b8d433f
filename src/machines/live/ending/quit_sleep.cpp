/*
 * Sleeps towards a deadline on liveClock(), working out the time left anew after each wake, so an
 * early wake does not cut the sleep short.
 */
#include "machines/live/ending/quit_sleep.h"

#include "machines/live/ending/quit_signal.h"
#include "machines/live/live_clock.h"

namespace platform::live {

bool sleepUnlessQuit(std::chrono::nanoseconds deadline) {
    using namespace std::chrono_literals;
    for (;;) {
        // Looked at before the deadline, so a quit gives false even when the time is already over.
        if (quitRaised())
            return false;
        const std::chrono::nanoseconds left = deadline - liveClock();
        if (left <= 0ns)
            return true;
        sleepAtMost(left);
    }
}

}  // namespace platform::live
