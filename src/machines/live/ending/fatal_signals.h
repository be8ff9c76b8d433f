// The signals that end the process without its ending: a fault in a library (a window system's
// driver on a lost connection, a rasteriser out of memory), an abort, and the signals whose
// default is to end the process that are not quit signals (SIGALRM, SIGUSR1, SIGXCPU, ...).
// Before one takes its course, the terminal's settings are put back and the files the process
// created are removed; then the signal does what it would have done (a core dump included, as
// the user's limits allow).
#pragma once

namespace platform::live {

// Installs the handlers, once per process, on the thread that will open the window (which gets
// a stack of its own for them, so that a stack overflow there is caught too). Windows has none:
// there is nothing to install (a fault there ends the process without a signal).
void installFatalSignals();

}  // namespace platform::live
