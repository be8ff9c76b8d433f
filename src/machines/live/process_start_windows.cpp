// Windows: the console layer writes and reads the standard handles directly, and a missing one
// (a program started without a console or with a handle closed) reads as ended input, and
// swallows what is written; no handle the process opens later can take its place. There are no
// write signals: a file past a quota or the disk's room fails with ERROR_DISK_FULL, which the
// file layer reports as a full disk, and a write to a pipe whose reader has gone fails with
// ERROR_NO_DATA. The files the process makes go with their handle (platform/files_windows.h): the
// system removes them however the process ends, and never by name.
#include "machines/live/process_start.h"

#include "platform/files_windows.h"

namespace platform::live {

void openStandardDescriptors() {
    madeFilesGoWithTheirHandle(true);
}

void ignoreWriteSignals() {}

bool descriptorLimitReached() {
    return false;
}

}  // namespace platform::live
