/*
 * Unless debugging is wanted, the first scope points descriptor 2 at /dev/null and the last one's
 * end restores it. The mutex guards the count, while the saved descriptor is atomic so that
 * letLibrariesSpeak() works without the lock.
 */
#include "machines/live/quiet_libraries.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "machines/live/debug_log.h"

namespace platform::live {
namespace {

std::mutex scopes;
int openScopes = 0;               // under `scopes`
std::atomic<int> savedError{-1};  // descriptor 2 as it was, while quiet

}  // namespace

QuietLibraries::QuietLibraries() {
    const std::lock_guard lock(scopes);
    static const bool debug = debugLogWanted();
    // Counted in debug mode too, since the destructor always subtracts.
    if (openScopes++ > 0 || debug)
        return;
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (nowhere >= 0 && saved >= 0 && ::dup2(nowhere, STDERR_FILENO) == STDERR_FILENO)
        savedError.store(saved);
    else if (saved >= 0)
        ::close(saved);
    if (nowhere >= 0)
        ::close(nowhere);
}

QuietLibraries::~QuietLibraries() {
    const std::lock_guard lock(scopes);
    if (--openScopes == 0)
        letLibrariesSpeak();
}

void letLibrariesSpeak() {
    // The exchange gives the descriptor to one caller only; a repeated call finds -1 and does
    // nothing.
    const int saved = savedError.exchange(-1);
    if (saved < 0)
        return;
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

}  // namespace platform::live
