#include "platform/live/quit_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

namespace platform::live {
namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::atomic<bool> raised{false};
std::atomic<int> firstSignal{0};
int quitPipe[2] = {-1, -1};

// Safe inside a signal handler: atomic stores and a write().
void markRaised() {
    const int savedErrno = errno;
    raised.store(true);
    const char byte = 'q';
    [[maybe_unused]] const ssize_t ignored = ::write(quitPipe[1], &byte, 1);
    errno = savedErrno;
}

void onQuitSignal(int signal) {
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    markRaised();
}

void install() {
    if (::pipe2(quitPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        quitPipe[0] = quitPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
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

void raiseQuit() {
    markRaised();
}

bool quitRaised() {
    return raised.load();
}

int quitSignal() {
    return firstSignal.load();
}

int quitDescriptor() {
    return quitPipe[0];
}

}  // namespace platform::live
