// The process-wide request to end the show: SIGINT, SIGTERM, SIGHUP, SIGQUIT or the viewer
// closing the window. Once raised it stays raised, and a descriptor becomes readable so that any
// poll() waiting on it wakes up. Every further signal asks for the same one ending. On Windows
// the console's control events stand in for the signals, and an event for the descriptor
// (quit_event_windows.h).
#pragma once

namespace platform::live {

// Creates the descriptor and installs the handlers of the four signals, once per process; the
// other calls need it done.
void installQuitSignals();

// Whether the calling thread (and the threads it starts from now on) takes the four signals. The
// display thread refuses them, so that they reach a thread that waits in poll() and never one
// that sleeps on a condition variable; that is where a handler's run can be held back (as
// ThreadSanitizer does) until the sleep ends.
void takeQuitSignalsOnThisThread(bool take);

// Raises the request from ordinary code (the display thread, when the window is closed).
void raiseQuit();

bool quitRaised();

// The first signal that raised the request, or 0 when none did.
int quitSignal();

// POSIX: readable once the request is raised; never drained.
int quitDescriptor();

// The system's half (quit_signal_posix.cpp, quit_signal_windows.cpp) of what quit_signal.cpp
// shares. Both are safe in a signal handler.
// Raises the request for `signal` (the first one is kept for quitSignal()).
void raiseQuitBySignal(int signal);
// Wakes whatever waits on the descriptor (POSIX) or the event (Windows).
void wakeQuitWaiters();

}  // namespace platform::live
