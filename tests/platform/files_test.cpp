#include "platform/files.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/links.h"
#include "support/temp_dir.h"

namespace {

TEST(DirectoryFiles, FreeSpaceAbove2GiBStaysPositive) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::uint64_t blocks, blockSize;
        std::int32_t free;
    };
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
    EXPECT_GE(platform::DirectoryFiles(dir.path().string()).freeSpace(), 0);
    platform::DirectoryFiles missing("/nonexistent-intro-dir");
    EXPECT_EQ(missing.freeSpace(), -1);
}

TEST(DirectoryFiles, CreateRefusesWhatExists) {
    support::TempDir dir;
    platform::DirectoryFiles files(dir.path().string());
    const platform::FileOpened first = files.create("a");
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(files.close(first.handle), 0);
    EXPECT_EQ(files.create("a").error, 5);
}

TEST(DirectoryFiles, CreateNeverFollowsALink) {
    support::TempDir dir;
    platform::DirectoryFiles files(dir.path().string());
    if (!support::madeSymlink(dir.path() / "target", dir.path() / "link"))
        GTEST_SKIP() << support::kNoSymlinks;
    EXPECT_EQ(files.create("link").error, 5);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
}

}  // namespace
