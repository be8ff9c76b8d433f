#include "platform/posix_files.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <limits>

#include "support/temp_dir.h"

namespace {

TEST(PosixFiles, ErrorNumbersAreTheOnesADosUserKnows) {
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

TEST(PosixFiles, FreeSpaceAbove2GiBStaysPositive) {
    support::TempDir dir;
    struct statvfs info {};
    ASSERT_EQ(statvfs(dir.path().c_str(), &info), 0);
    const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    platform::PosixFiles files(dir.path());
    if (bytes > static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max()))
        EXPECT_EQ(files.freeSpace(), std::numeric_limits<std::int32_t>::max());
    else
        EXPECT_GE(files.freeSpace(), 0);
    platform::PosixFiles missing("/nonexistent-intro-dir");
    EXPECT_EQ(missing.freeSpace(), -1);
}

TEST(PosixFiles, ExclusiveCreateRefusesWhatExistsAndTruncationNeverFollowsALink) {
    support::TempDir dir;
    platform::PosixFiles files(dir.path());
    const platform::FileOpened first = files.create("a", platform::CreateMode::Exclusive);
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(files.close(first.handle), 0);
    EXPECT_EQ(files.create("a", platform::CreateMode::Exclusive).error, 5);
    std::filesystem::create_symlink(dir.path() / "target", dir.path() / "link");
    EXPECT_EQ(files.create("link", platform::CreateMode::Truncate).error, 5);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
}

}  // namespace
