// Windows: the end watch waits on events instead of pipes, and an emergency end terminates the
// process at once (TerminateProcess: no library's clean-up runs, none can hang). Without signals
// to end by, a process whose console asked it to stop ends with the code of a program stopped by
// Ctrl-C (STATUS_CONTROL_C_EXIT).
#include <windows.h>

#include <atomic>
#include <initializer_list>
#include <iterator>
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
std::atomic<int> finishedCode{0};

// How often the watch looks whether a noted thread has ended.
constexpr DWORD kLook_ms = 50;

// A noted thread ended before its time: as wine does to the thread a SIGQUIT reaches. Nothing
// can show, close or end the show properly any more.
constexpr const char* kThreadStopped = "intro: a thread of the program was stopped; ending at once";

bool ended(HANDLE thread) {
    return thread != nullptr && WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

// Waits for one of `events` at most `wait_ms` (INFINITE: for good) and gives its index, or -1
// once the time is over. Ends the process at once should the display's thread end meanwhile, or
// the intro's while `introToo`.
int await(std::initializer_list<HANDLE> events, DWORD wait_ms, bool introToo) {
    const ULONGLONG until = GetTickCount64() + wait_ms;
    for (;;) {
        // Looked at before the events: a thread that sets its event and then ends is seen with
        // its event.
        const bool stopped = ended(displayThread()) || (introToo && ended(introThread()));
        const DWORD woken = WaitForMultipleObjects(
            static_cast<DWORD>(events.size()), std::data(events), FALSE, stopped ? 0 : kLook_ms);
        if (woken < WAIT_OBJECT_0 + events.size())
            return static_cast<int>(woken - WAIT_OBJECT_0);
        if (stopped)
            endAtOnce(kThreadStopped, 1);
        if (wait_ms != INFINITE && GetTickCount64() >= until)
            return -1;
    }
}

void watch() {
    const int first = await({quitEvent(), finishedEvent}, INFINITE, true);
    if (first == 0 && await({finishedEvent}, kQuitGrace_ms, true) != 0)
        endWithoutDisplay(1);
    if (await({tornDownEvent}, kTeardownGrace_ms, false) != 0)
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
            runOnOwnThread(watch);  // without it, nothing ends a process that hangs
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
