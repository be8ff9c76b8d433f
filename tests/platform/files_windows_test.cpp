#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/files_windows.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

bool underWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(DirectoryFiles, Win32ErrorsBecomeTheOnesADosUserKnows) {
    struct Case {
        DWORD error;
        platform::DosError dos;
    };
    for (const Case c :
         {Case{ERROR_SUCCESS, 0}, Case{ERROR_FILE_NOT_FOUND, 2}, Case{ERROR_PATH_NOT_FOUND, 3},
          Case{ERROR_INVALID_NAME, 3}, Case{ERROR_TOO_MANY_OPEN_FILES, 4},
          Case{ERROR_ACCESS_DENIED, 5}, Case{ERROR_FILE_EXISTS, 5}, Case{ERROR_ALREADY_EXISTS, 5},
          Case{ERROR_SHARING_VIOLATION, 5}, Case{ERROR_WRITE_PROTECT, 5},
          Case{ERROR_CANT_RESOLVE_FILENAME, 5}, Case{ERROR_HANDLE_DISK_FULL, 101},
          Case{ERROR_DISK_FULL, 101}, Case{ERROR_FILE_TOO_LARGE, 101}, Case{ERROR_CRC, 162}})
        EXPECT_EQ(platform::dosErrorFromWin32(c.error), c.dos) << c.error;
}

// What the module file's writer relies on: a new name only where none exists, the open file
// emptied through its handle and written again from its start, read back whole, and removed;
// the directory's free space.
TEST(DirectoryFiles, CreatesEmptiesReadsAndRemovesInItsDirectory) {
    support::TempDir dir;
    platform::DirectoryFiles files(dir.path().string());
    { std::ofstream(dir.path() / "old", std::ios::binary) << "there before"; }
    EXPECT_EQ(files.create("old").error, 5);
    EXPECT_EQ(support::fileBytes(dir.path() / "old"), "there before");
    const platform::FileOpened opened = files.create("new");
    ASSERT_EQ(opened.error, 0);
    const std::uint8_t first[] = {'a', ' ', 'l', 'o', 'n', 'g', 'e', 'r', ' ', 'o', 'n', 'e'};
    const std::uint8_t second[] = {'n', 'e', 'w', 0, 0xff};
    EXPECT_EQ(files.write(opened.handle, first).bytes, sizeof first);
    EXPECT_EQ(files.empty(opened.handle), 0);
    EXPECT_EQ(files.write(opened.handle, second).bytes, sizeof second);
    EXPECT_EQ(files.close(opened.handle), 0);
    EXPECT_EQ(files.read("new").bytes, std::string("new\0\xff", 5));
    EXPECT_TRUE(files.exists("new"));
    EXPECT_EQ(files.remove("new"), 0);
    EXPECT_FALSE(files.exists("new"));
    EXPECT_EQ(files.remove("new"), 2);
    EXPECT_EQ(files.read("new").error, 2);
    EXPECT_GT(files.freeSpace(), 0);
    platform::DirectoryFiles notADirectory((dir.path() / "missing").string());
    EXPECT_EQ(notADirectory.create("x").error, 3);
    EXPECT_EQ(notADirectory.freeSpace(), -1);
}

// Where the files made go with their handle (the live process's), the file made is removed with
// its open file, never by its name: one moved away meanwhile goes (on Windows; wine keeps it, as
// it cannot follow a name changed under it), and one planted under the name stays. Before the
// removal the file is there to read, even once closed.
TEST(DirectoryFiles, RemovesTheFileItMadeNeverWhatStandsUnderItsName) {
    support::TempDir dir;
    platform::madeFilesGoWithTheirHandle(true);
    platform::DirectoryFiles files(dir.path().string());
    platform::madeFilesGoWithTheirHandle(false);
    const platform::FileOpened made = files.create("x");
    ASSERT_EQ(made.error, 0);
    const std::uint8_t bytes[] = {'m', 'a', 'd', 'e'};
    EXPECT_EQ(files.write(made.handle, bytes).bytes, sizeof bytes);
    EXPECT_EQ(files.close(made.handle), 0);
    EXPECT_EQ(files.read("x").bytes, "made");
    ASSERT_NE(MoveFileExW((dir.path() / "x").c_str(), (dir.path() / "moved").c_str(), 0), 0);
    { std::ofstream(dir.path() / "x", std::ios::binary) << "planted"; }
    EXPECT_EQ(files.remove("x"), 0);
    EXPECT_EQ(support::fileBytes(dir.path() / "x"), "planted");
    if (!underWine()) {
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "moved"));
    }
    EXPECT_EQ(files.remove("x"), 0);  // a name it did not make is removed by name
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));
}

}  // namespace
