// Threads for the live machine's Windows pieces that nobody joins, made by the system itself
// (CreateThread). A detached std::thread runs through mingw's POSIX-threads layer, and under wine
// one that was just made can be lost before it ever runs (and crash the process later); a thread
// the system makes is not lost. The start is awaited, with a limit, so that no caller can wait
// for good on a thread that never ran.
#pragma once

#include <functional>

namespace platform::live {

// Runs `work` on a new thread of the system's and returns once it has begun, or false (then
// `work` may still run later, or never) when no thread could be made or it did not begin within
// a few seconds. What `work` uses must therefore be its own, or live as long as the process.
bool runOnOwnThread(std::function<void()> work);

}  // namespace platform::live
