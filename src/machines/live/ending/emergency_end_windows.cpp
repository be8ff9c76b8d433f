// Windows: the end watch waits on events instead of pipes, and an emergency end terminates the
// process at once (TerminateProcess: no library's clean-up runs, none can hang). Without signals
// to end by, a process whose console asked it to stop ends with the code of a program stopped by
// Ctrl-C (STATUS_CONTROL_C_EXIT).
#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "machines/live/console/terminal.h"
#include "machines/live/ending/created_files.h"
#include "machines/live/ending/emergency_end.h"
#include "machines/live/ending/quit_event_windows.h"
#include "machines/live/ending/quit_signal.h"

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
std::atomic<int> finishedCode{0};

void watch() {
    const HANDLE ends[2] = {quitEvent(), finishedEvent};
    const DWORD first = WaitForMultipleObjects(2, ends, FALSE, INFINITE);
    if (first != WAIT_OBJECT_0 + 1 &&
        WaitForSingleObject(finishedEvent, kQuitGrace_ms) != WAIT_OBJECT_0)
        endWithoutDisplay(1);
    if (WaitForSingleObject(tornDownEvent, kTeardownGrace_ms) != WAIT_OBJECT_0)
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
        if (finishedEvent != nullptr && tornDownEvent != nullptr)
            std::thread(watch).detach();
    });
}

void EndWatch::connected() {}

void EndWatch::finished(int code) {
    finishedCode.store(code);
    SetEvent(finishedEvent);
}

void EndWatch::tornDown() {
    SetEvent(tornDownEvent);
}

}  // namespace platform::live
