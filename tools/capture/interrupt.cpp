#include "capture/interrupt.h"

#include <pthread.h>

#include <atomic>
#include <iterator>
#include <string>

#include "capture/output_file.h"

namespace capture {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = static_cast<int>(std::size(kSignals));

// Atomic, not only volatile: the signal may be handled on any thread that has not blocked it yet
// (a worker just started), and the main thread reads it.
std::atomic<int> noted = 0;
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

sigset_t interrupts() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kSignals)
        sigaddset(&set, signal);
    return set;
}

extern "C" void note(int signal) {
    noted = signal;
}

}  // namespace

InterruptWatch::InterruptWatch() {
    noted = 0;
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocking call returns and the capture looks
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &before_[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &beforeFileSize_);
}

InterruptWatch::~InterruptWatch() {
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &before_[i], nullptr);
    ::sigaction(SIGXFSZ, &beforeFileSize_, nullptr);
}

int interruptSignal() {
    return noted;
}

void throwIfInterrupted() {
    if (const int signal = noted; signal != 0)
        throw CaptureError("interrupted by signal " + std::to_string(signal) +
                           "; every file it was writing is removed");
}

void waitUnlessInterrupted(std::span<pollfd> fds) {
    const sigset_t blocked = interrupts();
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    // A signal that comes after this look stays pending until ppoll() lets it in, and ends it.
    if (noted == 0)
        ::ppoll(fds.data(), fds.size(), nullptr, &before);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throwIfInterrupted();
}

void blockInterrupts() {
    const sigset_t set = interrupts();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace capture
