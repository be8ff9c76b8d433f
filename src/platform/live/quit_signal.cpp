#include "platform/live/quit_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace platform::live {
namespace {

std::atomic<bool> raised{false};
int quitPipe[2] = {-1, -1};

// Safe inside a signal handler: an atomic store and a write().
void markRaised() {
    const int savedErrno = errno;
    raised.store(true);
    const char byte = 'q';
    [[maybe_unused]] const ssize_t ignored = ::write(quitPipe[1], &byte, 1);
    errno = savedErrno;
}

void onQuitSignal(int) {
    markRaised();
}

void install() {
    if (::pipe2(quitPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        quitPipe[0] = quitPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void installQuitSignals() {
    static std::once_flag once;
    std::call_once(once, install);
}

void raiseQuit() {
    markRaised();
}

bool quitRaised() {
    return raised.load();
}

int quitDescriptor() {
    return quitPipe[0];
}

}  // namespace platform::live
