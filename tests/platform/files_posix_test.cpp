#include <gtest/gtest.h>

#include <cerrno>

#include "platform/files.h"

namespace {

TEST(DirectoryFiles, ErrorNumbersAreTheOnesADosUserKnows) {
    struct Case {
        int error;
        platform::DosError dos;
    };
    for (const Case c :
         {Case{0, 0}, Case{ENOENT, 2}, Case{ENOTDIR, 3}, Case{EMFILE, 4}, Case{ENFILE, 4},
          Case{EACCES, 5}, Case{EPERM, 5}, Case{EROFS, 5}, Case{ELOOP, 5}, Case{EEXIST, 5},
          Case{ENOSPC, 101}, Case{EFBIG, 101}, Case{EDQUOT, 101}, Case{EIO, 162}})
        EXPECT_EQ(platform::dosErrorFromErrno(c.error), c.dos) << c.error;
}

}  // namespace
