/*
 * Keeps one descriptor of the directory and resolves names against it, so a later chdir() does not
 * matter.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "machines/live/ending/held_directory.h"

namespace platform::live {
namespace {

std::atomic<int> held{-1};

}  // namespace

void holdCurrentDirectory() {
    // A failed open() leaves -1, so the next call tries again.
    if (held.load() < 0)
        held.store(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

FileIdentity identityOfOpenFile(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return {};
    return {.device = status.st_dev, .inode = status.st_ino};
}

bool heldDirectoryHolds(const char* name, FileIdentity identity) {
    // Inode 0 means unknown, which is also what a failed fstat() gives.
    if (identity.inode == 0)
        return true;
    struct stat status {};
    // A symbolic link under the name is compared by its own inode, not its target's.
    return held.load() >= 0 && ::fstatat(held.load(), name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           status.st_dev == identity.device && status.st_ino == identity.inode;
}

void removeFromHeldDirectory(const char* name) {
    if (held.load() >= 0)
        ::unlinkat(held.load(), name, 0);
}

}  // namespace platform::live
