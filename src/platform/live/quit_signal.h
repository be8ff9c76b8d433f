// The process-wide request to end the show: SIGINT, SIGTERM, SIGHUP, SIGQUIT or the viewer
// closing the window. Once raised it stays raised, and a descriptor becomes readable so that any
// poll() waiting on it wakes up. Every further signal asks for the same one ending.
#pragma once

namespace platform::live {

// Creates the descriptor and installs the handlers of the four signals, once per process; the
// other calls need it done.
void installQuitSignals();

// Raises the request from ordinary code (the display thread, when the window is closed).
void raiseQuit();

bool quitRaised();

// The first signal that raised the request, or 0 when none did.
int quitSignal();

// Readable once the request is raised; never drained.
int quitDescriptor();

}  // namespace platform::live
