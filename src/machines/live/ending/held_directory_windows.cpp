// The directory is held as its full path, in fixed storage: the removal runs where nothing may
// be allocated (an emergency end on the watch's thread or a console control event's).
#include <windows.h>

#include <array>
#include <atomic>

#include "machines/live/ending/held_directory.h"

namespace platform::live {
namespace {

std::array<wchar_t, MAX_PATH + 1> held{};
std::atomic<DWORD> heldLength{0};  // in characters, the separator at its end included

}  // namespace

void holdCurrentDirectory() {
    if (heldLength.load() != 0)
        return;
    // Room for the separator at the end, and for a name of up to 255 characters after it.
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(held.size() - 1), held.data());
    if (length == 0 || length >= held.size() - 1)
        return;
    const bool separated = held[length - 1] == L'\\';
    if (!separated)
        held[length] = L'\\';
    heldLength.store(separated ? length : length + 1);
}

// Not needed for what the live machine does here: its files are removed by full path, and the
// identity stays unknown.
FileIdentity identityOfOpenFile(int) {
    return {};
}

bool heldDirectoryHolds(const char*, FileIdentity) {
    return true;
}

void removeFromHeldDirectory(const char* name) {
    const DWORD length = heldLength.load();
    if (length == 0)
        return;
    std::array<wchar_t, MAX_PATH + 257> path{};
    DWORD at = 0;
    for (; at < length; ++at)
        path[at] = held[at];
    for (const char* c = name; *c != '\0' && at < path.size() - 1; ++c, ++at)
        path[at] = static_cast<wchar_t>(static_cast<unsigned char>(*c));  // the names are ASCII
    DeleteFileW(path.data());
}

}  // namespace platform::live
