#include <poll.h>
#include <time.h>

#include "platform/live/live_clock.h"
#include "platform/live/quit_signal.h"
#include "platform/live/quit_sleep.h"

namespace platform::live {

bool sleepUnlessQuit(std::chrono::nanoseconds deadline) {
    using namespace std::chrono_literals;
    for (;;) {
        if (quitRaised())
            return false;
        const std::chrono::nanoseconds left = deadline - liveClock();
        if (left <= 0ns)
            return true;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec timeout{.tv_sec = seconds.count(), .tv_nsec = (left - seconds).count()};
        pollfd quit{.fd = quitDescriptor(), .events = POLLIN, .revents = 0};
        ::ppoll(&quit, 1, &timeout, nullptr);
    }
}

}  // namespace platform::live
