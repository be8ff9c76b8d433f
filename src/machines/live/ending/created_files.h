// The files the process created in its directory and has not removed yet: what an emergency
// end removes, by name, so that nothing is left behind even when the main routine cannot reach
// its own clean-up. A name is removed only while it still holds the file the process created:
// whatever was put there after that file was moved away is left alone.
#pragma once

#include <string_view>

#include "machines/live/ending/held_directory.h"

namespace platform::live {

// `name` was created in the current directory (which is held open from the first note on, so a
// later change of directory does not matter) and is the file `identity` tells.
void noteCreatedFile(std::string_view name, FileIdentity identity);

// False when `name` was noted as created and no longer holds that file (it was moved away, and
// something else may stand there); true otherwise.
bool stillHoldsWhatWasCreated(std::string_view name);

// `name` is gone, or no longer ours.
void noteRemovedFile(std::string_view name);

// Removes every file noted as created and not removed, where its name still holds it. Safe in a
// signal handler and from any thread.
void removeCreatedFiles();

}  // namespace platform::live
