/*
 * Turns the quit signals into a readable pipe: the handler, raiseQuitBySignal(), records the
 * signal and comes back through wakeQuitWaiters(), whose byte wakes any poll() on
 * quitDescriptor().
 */
#include "machines/live/ending/quit_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>

namespace platform::live {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

int quitPipe[2] = {-1, -1};

void install() {
    // Made before the handlers are installed, so the first signal finds the pipe. As the bytes are
    // never drained, O_NONBLOCK lets a write to a full pipe fail instead of blocking the handler.
    if (::pipe2(quitPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        quitPipe[0] = quitPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = raiseQuitBySignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // stays installed: a second signal asks for the same ending
    for (const int signal : kQuitSignals)
        ::sigaction(signal, &action, nullptr);
}

}  // namespace

void installQuitSignals() {
    static std::once_flag once;
    std::call_once(once, install);
}

void takeQuitSignalsOnThisThread(bool take) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kQuitSignals)
        sigaddset(&signals, signal);
    ::pthread_sigmask(take ? SIG_UNBLOCK : SIG_BLOCK, &signals, nullptr);
}

// Safe inside a signal handler: a write().
void wakeQuitWaiters() {
    // The handler may interrupt code that has yet to read errno after its own failed call.
    const int savedErrno = errno;
    const char byte = 'q';
    [[maybe_unused]] const ssize_t ignored = ::write(quitPipe[1], &byte, 1);
    errno = savedErrno;
}

int quitDescriptor() {
    return quitPipe[0];
}

}  // namespace platform::live
