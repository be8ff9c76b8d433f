// Windows holds nothing and removes nothing by name: every file the live process makes goes with
// its handle (platform/files_windows.h, set at the process's start), so the system removes it as
// the process ends, however it ends, whatever its name is by then; a file that another put under
// the name meanwhile is left alone. No name is ever removed here, so no identity is needed.
#include "machines/live/ending/held_directory.h"

namespace platform::live {

void holdCurrentDirectory() {}

FileIdentity identityOfOpenFile(int) {
    return {};
}

bool heldDirectoryHolds(const char*, FileIdentity) {
    return true;
}

void removeFromHeldDirectory(const char*) {}

}  // namespace platform::live
