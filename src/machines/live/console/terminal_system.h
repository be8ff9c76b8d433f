// The system's half of the terminal (terminal_posix.cpp, terminal_windows.cpp), for what
// terminal.cpp does alike on every system.
#pragma once

#include <string_view>

namespace platform::live {

// Standard input in one-key mode, if it is a terminal and not yet in it.
void enterOneKeyMode();

// The dialog's keys are over: what was typed ahead is discarded. POSIX: the terminal stays
// without echo until the end, its signal keys (Ctrl-C) back, so that keys typed during the show
// are neither shown nor left for the shell (restoreTerminalSettings() discards them). Windows:
// the console's own mode returns.
void leaveOneKeyModeForTheShow();

// Writes `text` to standard output (or error, `toError`) while the stream takes it: as long as
// it takes, but a quit request drops what the stream does not take (a pipe nobody reads, a
// stopped terminal).
void writeStandard(bool toError, std::string_view text);

// The same for an emergency end: only as far as the stream takes it within a moment; nothing
// waits for a reader. Safe in a signal handler and from any thread; `text` must stay valid for
// the life of the process.
void writeStandardAtOnce(bool toError, std::string_view text);

}  // namespace platform::live
