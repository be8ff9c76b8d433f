// Windows: the quit request as a kernel event, for the waits that must end when it is raised.
#pragma once

#include <windows.h>

namespace platform::live {

// A manual-reset event, signalled once the quit request is raised and never reset. Needs
// installQuitSignals() done.
HANDLE quitEvent();

}  // namespace platform::live
