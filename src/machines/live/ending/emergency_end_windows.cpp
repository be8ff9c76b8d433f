// Windows: the end watch waits on events instead of pipes, and an emergency end terminates the
// process at once (TerminateProcess: no library's clean-up runs, none can hang). Without signals
// to end by, a process whose console asked it to stop ends with the code of a program stopped by
// Ctrl-C (STATUS_CONTROL_C_EXIT).
#include <windows.h>

#include <atomic>
#include <mutex>

#include "machines/live/console/terminal.h"
#include "machines/live/ending/created_files.h"
#include "machines/live/ending/emergency_end.h"
#include "machines/live/ending/quit_event_windows.h"
#include "machines/live/ending/quit_signal.h"
#include "machines/live/own_thread_windows.h"

namespace platform::live {
namespace {

// How long the ending may take once a quit is requested, and the teardown once the intro has
// returned; both take well under a second when the window system answers. Together they stay
// within the five seconds the system gives a closed console.
constexpr DWORD kQuitGrace_ms = 2000;
constexpr DWORD kTeardownGrace_ms = 2000;
constexpr UINT kStoppedByConsole = 0xC000013A;  // STATUS_CONTROL_C_EXIT

HANDLE finishedEvent = nullptr;
HANDLE tornDownEvent = nullptr;
HANDLE displayThread = nullptr;  // the thread that started the watch: the display's
std::atomic<int> finishedCode{0};

// The display's thread ended before the process did: wine ends the thread that a SIGQUIT reaches
// and leaves the rest running, its window frozen. Nothing can show or close the window any more.
constexpr const char* kDisplayStopped = "intro: the display was stopped; ending without it";

// Waits for `event` at most `wait_ms`, and ends the process at once should the display's thread
// end first. True when the event came in time.
bool awaitUnlessDisplayStops(HANDLE event, DWORD wait_ms) {
    const HANDLE ends[2] = {event, displayThread};
    const DWORD woken = WaitForMultipleObjects(2, ends, FALSE, wait_ms);
    if (woken == WAIT_OBJECT_0 + 1)
        endAtOnce(kDisplayStopped, 1);
    return woken == WAIT_OBJECT_0;
}

void watch() {
    const HANDLE ends[3] = {quitEvent(), finishedEvent, displayThread};
    const DWORD first = WaitForMultipleObjects(3, ends, FALSE, INFINITE);
    if (first == WAIT_OBJECT_0 + 2)
        endAtOnce(kDisplayStopped, 1);
    if (first != WAIT_OBJECT_0 + 1 && !awaitUnlessDisplayStops(finishedEvent, kQuitGrace_ms))
        endWithoutDisplay(1);
    if (!awaitUnlessDisplayStops(tornDownEvent, kTeardownGrace_ms))
        endAtOnce(kNoAnswer, finishedCode.load());
}

}  // namespace

void endAtOnce(const char* message, int code) {
    restoreTerminalSettings();
    removeCreatedFiles();
    writeErrorAtOnce(message);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    ExitProcess(static_cast<UINT>(code));  // not reached
}

void endAtOnceBySignal(const char* message, int) {
    endAtOnce(message, static_cast<int>(kStoppedByConsole));
}

void EndWatch::start() {
    static std::once_flag once;
    std::call_once(once, [] {
        finishedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        tornDownEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                        &displayThread, SYNCHRONIZE, FALSE, 0);
        if (finishedEvent != nullptr && tornDownEvent != nullptr && displayThread != nullptr)
            runOnOwnThread(watch);  // without it, nothing ends a process that hangs
    });
}

void EndWatch::finished(int code) {
    finishedCode.store(code);
    SetEvent(finishedEvent);
}

void EndWatch::tornDown() {
    SetEvent(tornDownEvent);
}

}  // namespace platform::live
