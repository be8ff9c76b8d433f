// Start-up and sound set-up: the sound-card question, the port choice, the disk check and the
// module file that the player loads.
#pragma once

#include <string>

#include "core/state.h"
#include "machine/machine.h"

namespace intro {

// Asks whether a sound card is installed and, without one, for the port the player should use.
// Sets `gushere` and, in the no-card branch, `xhc`. Ends the program (core::ProgramExit) after
// its message when the card's environment variable is missing (exit 0), on Ctrl-C ("^C",
// exit 255) and when the input ends (exit 1).
void askSoundCard(platform::Machine& machine, core::State& state);

// The module file as written: its name, and the handle it stays open on until the hand-off
// empties it (-1 once closed).
struct ModuleFileOpen {
    std::string name;
    platform::FileHandle handle = -1;
};

// Prints "Decompressing..", checks that the current directory has room for the module
// (at least 25,000 free bytes, else a message and exit 0) and writes the module into a new file,
// never touching an existing one: "x" when that name is free, else the first free of "x.001",
// "x.002", ... Returns the file, still open. A failed file operation ends the program with
// "Runtime error N" (the DOS error number) and exit code N; a short write counts as error 101.
// No partial file is left behind.
ModuleFileOpen writeModuleFile(platform::Machine& machine);

}  // namespace intro
