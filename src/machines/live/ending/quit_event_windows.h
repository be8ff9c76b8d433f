// Windows: the quit request as a kernel event, for the waits that must end when it is raised.
#pragma once

#include <windows.h>

namespace platform::live {

// A manual-reset event, signalled once the quit request is raised and never reset. Needs
// installQuitSignals() done.
HANDLE quitEvent();

// Wine has no console event for SIGQUIT: it ends whichever thread the signal reaches and leaves
// the rest running. The two threads that take the quit signals on POSIX are noted by
// takeQuitSignalsOnThisThread(), the display's (`take` false) and the intro's (true), so that the
// end watch can take the end of either, before its time, as that signal. Null until noted.
HANDLE displayThread();
HANDLE introThread();

}  // namespace platform::live
