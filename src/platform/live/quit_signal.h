// The process-wide request to end the show: SIGINT, SIGTERM or the viewer closing the window.
// Once raised it stays raised, and a descriptor becomes readable so that any poll() waiting on
// it wakes up.
#pragma once

namespace platform::live {

// Creates the descriptor and installs the SIGINT and SIGTERM handlers, once per process; the
// other calls need it done. A second signal of the same kind ends the process the usual way,
// for a viewer who insists.
void installQuitSignals();

// Raises the request from ordinary code (the display thread, when the window is closed).
void raiseQuit();

bool quitRaised();

// Readable once the request is raised; never drained.
int quitDescriptor();

}  // namespace platform::live
