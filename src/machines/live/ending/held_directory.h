// The directory the process creates its files in, held from the first file on, so that they can
// be removed by name even after a change of directory and from a signal handler.
#pragma once

namespace platform::live {

// Holds the current directory, the first time only. Called from the intro's thread.
void holdCurrentDirectory();

// What tells one file from another whatever its name: on POSIX its device and inode number
// (while the file exists, no other has them); all zero when unknown (Windows).
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
};

// The identity of the file open on `descriptor` (a file handle of the live machine).
FileIdentity identityOfOpenFile(int descriptor);

// True when `name` in the held directory is the file `identity` tells (not a link to it), or
// when the identity is unknown. Safe in a signal handler and from any thread.
bool heldDirectoryHolds(const char* name, FileIdentity identity);

// Removes the file `name` from the held directory. Safe in a signal handler and from any thread;
// does nothing when no directory is held.
void removeFromHeldDirectory(const char* name);

}  // namespace platform::live
