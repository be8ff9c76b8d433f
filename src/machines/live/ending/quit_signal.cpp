// The quit request itself, alike on every system; raising it wakes the system's waiters.
#include "machines/live/ending/quit_signal.h"

#include <atomic>

namespace platform::live {
namespace {

std::atomic<bool> raised{false};
std::atomic<int> firstSignal{0};

}  // namespace

void raiseQuitBySignal(int signal) {
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    raiseQuit();
}

void raiseQuit() {
    raised.store(true);
    wakeQuitWaiters();
}

bool quitRaised() {
    return raised.load();
}

int quitSignal() {
    return firstSignal.load();
}

}  // namespace platform::live
