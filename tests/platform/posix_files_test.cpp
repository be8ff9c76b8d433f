/*
 * Checks how results from the host reach a caller that thinks in DOS terms. Errno values and block
 * counts first go through plain conversion functions, then PosixFiles is run against a temporary
 * directory on the real file system. Failures come back as values, an error number or -1.
 */
#include "platform/posix_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <limits>

#include "support/temp_dir.h"

namespace {

TEST(PosixFiles, ErrorNumbersAreTheOnesADosUserKnows) {
    struct Case {
        int error;
        platform::DosError dos;
    };
    // Several errno values share one DOS number, so the errno is printed to tell which row failed.
    for (const Case c :
         {Case{0, 0}, Case{ENOENT, 2}, Case{ENOTDIR, 3}, Case{EMFILE, 4}, Case{ENFILE, 4},
          Case{EACCES, 5}, Case{EPERM, 5}, Case{EROFS, 5}, Case{ELOOP, 5}, Case{EEXIST, 5},
          Case{ENOSPC, 101}, Case{EFBIG, 101}, Case{EDQUOT, 101}, Case{EIO, 162}})
        EXPECT_EQ(platform::dosErrorFromErrno(c.error), c.dos) << c.error;
}

TEST(PosixFiles, FreeSpaceAbove2GiBStaysPositive) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::uint64_t blocks, blockSize;
        std::int32_t free;
    };
    // The product must not wrap: 2^40 blocks of 2^30 bytes make 2^70, which is 0 in 64 bits and
    // would look like a full disk.
    for (const Case c : {
             Case{0, 4096, 0},
             Case{6, 4096, 24576},
             Case{524287, 4096, 2147479552},      // 4 KiB short of 2 GiB
             Case{kMax, 1, kMax},                 // exactly 2^31 - 1
             Case{524288, 4096, kMax},            // 2 GiB
             Case{1'000'000'000, 4096, kMax},     // 4 TB
             Case{1ull << 40, 1ull << 30, kMax},  // a product past 2^64
             Case{123, 0, 0},
         })
        EXPECT_EQ(platform::clampedFreeSpace(c.blocks, c.blockSize), c.free)
            << c.blocks << " x " << c.blockSize;
    support::TempDir dir;
    // The real amount varies from host to host, so only its sign is checked.
    EXPECT_GE(platform::PosixFiles(dir.path()).freeSpace(), 0);
    platform::PosixFiles missing("/nonexistent-intro-dir");
    EXPECT_EQ(missing.freeSpace(), -1);
}

TEST(PosixFiles, CreateRefusesWhatExistsAndNeverFollowsALink) {
    support::TempDir dir;
    platform::PosixFiles files(dir.path());
    const platform::FileOpened first = files.create("a");
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(files.close(first.handle), 0);
    EXPECT_EQ(files.create("a").error, 5);
    // The link dangles: a create that followed it would succeed and make the target.
    std::filesystem::create_symlink(dir.path() / "target", dir.path() / "link");
    EXPECT_EQ(files.create("link").error, 5);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
}

}  // namespace
