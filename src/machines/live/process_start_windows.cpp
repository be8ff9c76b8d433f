// Windows: the console layer writes and reads the standard handles directly, and a missing one
// (a program started without a console or with a handle closed) reads as ended input, and
// swallows what is written; no handle the process opens later can take its place. There are no
// write signals: a file past a quota or the disk's room fails with ERROR_DISK_FULL, which the
// file layer reports as a full disk, and a write to a pipe whose reader has gone fails with
// ERROR_NO_DATA.
#include "machines/live/process_start.h"

namespace platform::live {

void openStandardDescriptors() {}

void ignoreWriteSignals() {}

bool descriptorLimitReached() {
    return false;
}

}  // namespace platform::live
