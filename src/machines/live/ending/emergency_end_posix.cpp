#include "machines/live/ending/emergency_end.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "machines/live/console/terminal.h"
#include "machines/live/ending/created_files.h"
#include "machines/live/ending/quit_signal.h"

namespace platform::live {
namespace {

// How long the ending may take once a quit is requested, and the teardown once the intro has
// returned; both take well under a second when the window system answers.
constexpr int kQuitGrace_ms = 3000;
constexpr int kTeardownGrace_ms = 3000;
// How long the first connection to the window system may take (a frozen X server accepts the
// connection and never answers it): as long as the window's opening may take.
constexpr int kConnectPatience_ms = 10000;
constexpr int kNoDisplayExitCode = 1;

int connectedPipe[2] = {-1, -1};
int finishedPipe[2] = {-1, -1};
int tornDownPipe[2] = {-1, -1};
std::atomic<int> finishedCode{0};

void putBack(const char* message) {
    restoreTerminalSettings();
    removeCreatedFiles();
    writeErrorAtOnce(message);
}

// True when `descriptor` became readable within `timeout_ms` (-1: no limit).
bool readable(int descriptor, int timeout_ms) {
    pollfd fd{.fd = descriptor, .events = POLLIN, .revents = 0};
    for (;;) {
        const int ready = ::poll(&fd, 1, timeout_ms);
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return false;
    }
}

// Waits until any of `fds` is readable, at most `timeout_ms` (-1: no limit; a failed wait is
// tried again); false when none became readable in time.
bool anyReadable(pollfd* fds, nfds_t count, int timeout_ms) {
    for (;;) {
        const int ready = ::poll(fds, count, timeout_ms);
        if (ready >= 0)
            return ready > 0;
    }
}

void watch() {
    ::pthread_setname_np(::pthread_self(), "intro-watch");
    pollfd fds[3] = {{.fd = quitDescriptor(), .events = POLLIN, .revents = 0},
                     {.fd = finishedPipe[0], .events = POLLIN, .revents = 0},
                     {.fd = connectedPipe[0], .events = POLLIN, .revents = 0}};
    if (!anyReadable(fds, 3, kConnectPatience_ms))
        endAtOnce(kNoAnswer, kNoDisplayExitCode);
    anyReadable(fds, 2, -1);
    if (fds[1].revents == 0 && !readable(finishedPipe[0], kQuitGrace_ms))
        endWithoutDisplay(1);
    if (!readable(tornDownPipe[0], kTeardownGrace_ms))
        endAtOnce(kNoAnswer, finishedCode.load());
}

}  // namespace

void endAtOnce(const char* message, int code) {
    putBack(message);
    ::_exit(code);
}

void endAtOnceBySignal(const char* message, int signal) {
    putBack(message);
    const int ending = signal == SIGQUIT ? SIGTERM : signal;
    std::signal(ending, SIG_DFL);
    ::kill(::getpid(), ending);
    ::_exit(128 + ending);  // should the signal be blocked
}

void EndWatch::start() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(connectedPipe, O_CLOEXEC) != 0 || ::pipe2(finishedPipe, O_CLOEXEC) != 0 ||
            ::pipe2(tornDownPipe, O_CLOEXEC) != 0)
            return;
        std::thread(watch).detach();
    });
}

void EndWatch::connected() {
    const char byte = 'c';
    [[maybe_unused]] const ssize_t n = ::write(connectedPipe[1], &byte, 1);
}

void EndWatch::finished(int code) {
    finishedCode.store(code);
    const char byte = 'f';
    [[maybe_unused]] const ssize_t n = ::write(finishedPipe[1], &byte, 1);
}

void EndWatch::tornDown() {
    const char byte = 't';
    [[maybe_unused]] const ssize_t n = ::write(tornDownPipe[1], &byte, 1);
}

}  // namespace platform::live
