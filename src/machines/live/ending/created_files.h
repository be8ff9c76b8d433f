// The files the process created in its directory and has not removed yet: what an emergency
// end removes, by name, so that nothing is left behind even when the main routine cannot reach
// its own clean-up.
#pragma once

#include <string_view>

namespace platform::live {

// `name` was created in the current directory (which is held open from the first note on, so a
// later change of directory does not matter).
void noteCreatedFile(std::string_view name);

// `name` is gone.
void noteRemovedFile(std::string_view name);

// Removes every file noted as created and not removed. Safe in a signal handler and from any
// thread.
void removeCreatedFiles();

}  // namespace platform::live
