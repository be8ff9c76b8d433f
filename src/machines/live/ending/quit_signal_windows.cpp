// Windows has no quit signals; the console's control events stand in for them: Ctrl-C and
// Ctrl-Break for SIGINT, the console window closed, the user logging off and the system shutting
// down for SIGTERM and SIGHUP. Each is handled on a thread the system starts for it.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include "machines/live/ending/quit_event_windows.h"
#include "machines/live/ending/quit_signal.h"

namespace platform::live {
namespace {

HANDLE raisedEvent = nullptr;
std::atomic<HANDLE> noted[2] = {nullptr, nullptr};  // the display's thread, the intro's

BOOL WINAPI onControlEvent(DWORD event) {
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    raiseQuitBySignal(interrupt ? SIGINT : SIGTERM);
    // When this returns after a close, logoff or shutdown event the system ends the process at
    // once; holding the event here gives the intro its ending and its clean-up (the system's
    // own limit, a few seconds, still holds, and the end watch ends a clean-up that hangs).
    if (!interrupt)
        Sleep(INFINITE);
    return TRUE;
}

void install() {
    raisedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

}  // namespace

void installQuitSignals() {
    static std::once_flag once;
    std::call_once(once, install);
}

// The control events come on threads of their own, never on the display thread: the thread is
// only noted (quit_event_windows.h).
void takeQuitSignalsOnThisThread(bool take) {
    HANDLE thread = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread,
                    SYNCHRONIZE, FALSE, 0);
    noted[take ? 1 : 0].store(thread);  // once each per process
}

void wakeQuitWaiters() {
    SetEvent(raisedEvent);
}

HANDLE quitEvent() {
    return raisedEvent;
}

HANDLE displayThread() {
    return noted[0].load();
}

HANDLE introThread() {
    return noted[1].load();
}

}  // namespace platform::live
