// The file layer the machines share (live, virtual and web: emscripten gives the page a POSIX
// file system in memory): files in one directory, its free space, environment lookup. Error numbers
// are translated to the DOS numbers the intro reports.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace platform {

// POSIX builds: the DOS error number for an errno value: 5 access denied (also read-only file
// systems, links and existing names), 2 file not found, 3 path not found, 4 too many open files,
// 101 disk write error (no room, file too large), 162 anything else.
DosError dosErrorFromErrno(int error);

// Windows builds: the DOS error number for a Win32 error code. Win32 keeps DOS's numbers 2 to 5;
// an existing name (80, 183), a sharing or lock violation, a write-protected medium and a link
// that cannot be followed are 5, a full disk (39, 112) or too large a file 101, anything else 162.
DosError dosErrorFromWin32(std::uint32_t error);

// Free bytes as the dialog reads them: blocks times block size, clamped to 2^31 - 1 (so a disk
// with more than 2 GiB free is not seen as full).
std::int32_t clampedFreeSpace(std::uint64_t blocks, std::uint64_t blockSize);

// File operations relative to one directory (the live machine's current directory, or a
// folder of a test's choosing on the virtual machine). Names are never followed through a
// symbolic link or other reparse point.
class DirectoryFiles {
  public:
    // `directory` is opened once; operations fail with error 3 when it could not be.
    explicit DirectoryFiles(const std::string& directory);
    ~DirectoryFiles();
    DirectoryFiles(const DirectoryFiles&) = delete;
    DirectoryFiles& operator=(const DirectoryFiles&) = delete;

    // Creates `name` exclusively, never through a link. (Windows: see files_windows.h for files
    // that go with their handle.)
    FileOpened create(std::string_view name);
    FileWritten write(FileHandle file, std::span<const std::uint8_t> bytes);
    DosError empty(FileHandle file);
    DosError close(FileHandle file);
    DosError remove(std::string_view name);
    FileRead read(std::string_view name);
    bool exists(std::string_view name);
    // Free bytes of the directory's file system, clamped to 2^31 - 1; -1 on failure.
    std::int32_t freeSpace();

  private:
    struct Directory;  // the operating system's hold on the directory
    std::unique_ptr<Directory> directory_;
};

// The process environment's value for `name`.
std::optional<std::string> processEnv(std::string_view name);

}  // namespace platform
