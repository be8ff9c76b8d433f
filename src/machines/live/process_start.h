// What the live process puts right before anything else opens a file or writes one.
#pragma once

namespace platform::live {

// Opens descriptors 0, 1 and 2 on /dev/null where they are closed, so that no file or pipe the
// process opens later takes the place of standard input or output: a closed input then reads as
// ended, closed outputs swallow what is written.
void openStandardDescriptors();

// A write beyond the file-size limit fails with EFBIG, to be reported as a full disk, and a write
// to a pipe whose reader has gone fails with EPIPE, instead of ending the process with SIGXFSZ
// or SIGPIPE before it has put anything back.
void ignoreWriteSignals();

// True when the limit of open files (`ulimit -n`) leaves the process fewer descriptors than a
// window takes (its connection, the GL driver's files): what a library that fails to connect
// does not say. Never on Windows.
bool descriptorLimitReached();

// The reason, in a message.
inline constexpr const char* kNoDescriptorLeft =
    "too few file descriptors are left for it (the limit of open files, ulimit -n, is too low)";

}  // namespace platform::live
