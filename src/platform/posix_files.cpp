#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace platform {

DosError dosErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return 0;
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case ELOOP:
        case EEXIST:
        case EISDIR:
        case ETXTBSY:
            return 5;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return 101;
        default:
            return 162;
    }
}

std::int32_t clampedFreeSpace(std::uint64_t blocks, std::uint64_t blockSize) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (blockSize != 0 && blocks > kMax / blockSize)
        return static_cast<std::int32_t>(kMax);
    return static_cast<std::int32_t>(std::min(blocks * blockSize, kMax));
}

PosixFiles::PosixFiles(const std::string& directory)
    : directory_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

PosixFiles::~PosixFiles() {
    if (directory_ >= 0)
        ::close(directory_);
}

FileOpened PosixFiles::create(std::string_view name) {
    if (directory_ < 0)
        return {.handle = -1, .error = 3};
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(directory_, std::string(name).c_str(), flags, 0644);
    if (fd < 0)
        return {.handle = -1, .error = dosErrorFromErrno(errno)};
    return {.handle = fd, .error = 0};
}

FileWritten PosixFiles::write(FileHandle file, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {.bytes = done, .error = dosErrorFromErrno(errno)};
        }
        if (n == 0)
            return {.bytes = done, .error = 101};
        done += static_cast<std::size_t>(n);
    }
    return {.bytes = done, .error = 0};
}

DosError PosixFiles::empty(FileHandle file) {
    if (::ftruncate(file, 0) != 0 || ::lseek(file, 0, SEEK_SET) != 0)
        return dosErrorFromErrno(errno);
    return 0;
}

DosError PosixFiles::close(FileHandle file) {
    return ::close(file) == 0 ? 0 : dosErrorFromErrno(errno);
}

DosError PosixFiles::remove(std::string_view name) {
    if (directory_ < 0)
        return 3;
    return ::unlinkat(directory_, std::string(name).c_str(), 0) == 0 ? 0 : dosErrorFromErrno(errno);
}

FileRead PosixFiles::read(std::string_view name) {
    if (directory_ < 0)
        return {.bytes = {}, .error = 3};
    const int fd =
        ::openat(directory_, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {.bytes = {}, .error = dosErrorFromErrno(errno)};
    FileRead result;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            result.error = dosErrorFromErrno(errno);
        if (n <= 0)
            break;
        result.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

bool PosixFiles::exists(std::string_view name) {
    struct stat info;
    return directory_ >= 0 &&
           ::fstatat(directory_, std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::int32_t PosixFiles::freeSpace() {
    struct statvfs info;
    if (directory_ < 0 || ::fstatvfs(directory_, &info) != 0)
        return -1;
    return clampedFreeSpace(info.f_bavail, info.f_frsize);
}

std::optional<std::string> processEnv(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

}  // namespace platform
