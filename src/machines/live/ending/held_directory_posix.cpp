#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "machines/live/ending/held_directory.h"

namespace platform::live {
namespace {

std::atomic<int> held{-1};

}  // namespace

void holdCurrentDirectory() {
    if (held.load() < 0)
        held.store(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

void removeFromHeldDirectory(const char* name) {
    if (held.load() >= 0)
        ::unlinkat(held.load(), name, 0);
}

}  // namespace platform::live
