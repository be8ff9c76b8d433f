#include "platform/live/quit_sleep.h"

#include "platform/live/live_clock.h"
#include "platform/live/quit_signal.h"

namespace platform::live {

bool sleepUnlessQuit(std::chrono::nanoseconds deadline) {
    using namespace std::chrono_literals;
    for (;;) {
        if (quitRaised())
            return false;
        const std::chrono::nanoseconds left = deadline - liveClock();
        if (left <= 0ns)
            return true;
        sleepAtMost(left);
    }
}

}  // namespace platform::live
