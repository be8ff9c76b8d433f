/*
 * Sets up the process's standard descriptors and signals, and tests for a shortage of descriptors
 * by opening several on trial and closing them again.
 */
#include "machines/live/process_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform::live {

void openStandardDescriptors() {
    // Goes upwards so that lower gaps are filled first: with 0 and 2 closed, the open for 2 cannot
    // land on 0.
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1)
            continue;
        // The lowest free descriptor is the closed one.
        const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor)
            ::close(opened);
    }
}

void ignoreWriteSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

bool descriptorLimitReached() {
    constexpr int kWindowDescriptors = 8;
    int opened[kWindowDescriptors];
    int count = 0;
    while (count < kWindowDescriptors &&
           (opened[count] = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
        ++count;
    // Read before the closes below, which could change errno; it counts only when an open failed.
    const bool reached = count < kWindowDescriptors && (errno == EMFILE || errno == ENFILE);
    for (int i = 0; i < count; ++i)
        ::close(opened[i]);
    return reached;
}

}  // namespace platform::live
