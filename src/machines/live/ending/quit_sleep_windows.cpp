// Sleep() and the C++ library's sleeps count whole milliseconds (a 500 µs sleep returns at once),
// and the system's default tick is 15.6 ms: the waits sleep on a high-resolution waitable timer
// instead (Windows 10 1803 on), or, where the system has none, on an ordinary one with the tick
// raised to 1 ms for the life of the process.
#include <windows.h>

#include <algorithm>

#include "machines/live/ending/quit_event_windows.h"
#include "machines/live/ending/quit_sleep.h"

namespace platform::live {
namespace {

constexpr DWORD kHighResolution = 0x2;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

HANDLE makeTimer() {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    if (timer == nullptr) {
        timeBeginPeriod(1);
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return timer;
}

// One timer a thread, made at its first sleep and kept for the thread's life.
struct ThreadTimer {
    ThreadTimer() : handle(makeTimer()) {}
    ~ThreadTimer() { CloseHandle(handle); }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;
    HANDLE handle;
};

}  // namespace

void sleepAtMost(std::chrono::nanoseconds span) {
    thread_local ThreadTimer timer;
    LARGE_INTEGER due{};
    due.QuadPart = -std::max<LONGLONG>(1, span.count() / 100);  // relative, in 100 ns units
    const HANDLE waits[2] = {timer.handle, quitEvent()};
    if (SetWaitableTimer(timer.handle, &due, 0, nullptr, nullptr, FALSE) != 0)
        WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    else
        WaitForSingleObject(quitEvent(), 1);
}

}  // namespace platform::live
