// The directory the process creates its files in, held from the first file on, so that they can
// be removed by name even after a change of directory and from a signal handler.
#pragma once

namespace platform::live {

// Holds the current directory, the first time only. Called from the intro's thread.
void holdCurrentDirectory();

// Removes the file `name` from the held directory. Safe in a signal handler and from any thread;
// does nothing when no directory is held.
void removeFromHeldDirectory(const char* name);

}  // namespace platform::live
