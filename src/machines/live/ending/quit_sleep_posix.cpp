/*
 * Sleeps by polling the quit descriptor with a nanosecond timeout, so input arriving there ends
 * the wait early.
 */
#include <poll.h>
#include <time.h>

#include "machines/live/ending/quit_signal.h"
#include "machines/live/ending/quit_sleep.h"

namespace platform::live {

void sleepAtMost(std::chrono::nanoseconds span) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
    // A span of 1.5 s becomes 1 and 500,000,000.
    const timespec timeout{.tv_sec = seconds.count(), .tv_nsec = (span - seconds).count()};
    pollfd quit{.fd = quitDescriptor(), .events = POLLIN, .revents = 0};
    ::ppoll(&quit, 1, &timeout, nullptr);
}

}  // namespace platform::live
