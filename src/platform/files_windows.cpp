#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <map>
#include <string>

#include "platform/files.h"
#include "platform/files_windows.h"

namespace platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Opens a link or other reparse point itself rather than what it points to, so that a name is
// never followed elsewhere.
constexpr DWORD kNoFollow = FILE_FLAG_OPEN_REPARSE_POINT;
constexpr DWORD kQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, missing from mingw's headers

std::atomic<bool> madeFilesGo{false};

std::wstring widened(std::string_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

DosError lastError() {
    return dosErrorFromWin32(GetLastError());
}

HANDLE handleOf(FileHandle file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(file));
}

bool isReparsePoint(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) == 0 ||
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

void madeFilesGoWithTheirHandle(bool go) {
    madeFilesGo.store(go);
}

DosError dosErrorFromWin32(std::uint32_t error) {
    switch (error) {
        case ERROR_SUCCESS:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_ACCESS_DENIED:
            return static_cast<DosError>(error);
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return 3;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_CANT_ACCESS_FILE:
        case ERROR_CANT_RESOLVE_FILENAME:
        case ERROR_NOT_A_REPARSE_POINT:
            return 5;
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
        case kQuotaExceeded:
            return 101;
        default:
            return 162;
    }
}

// The directory's full path with a separator at its end (empty when it is no directory), and,
// where the files made go with their handle, those still to be removed.
struct DirectoryFiles::Directory {
    explicit Directory(const std::string& directory) : filesGo(madeFilesGo.load()) {
        const std::wstring given = widened(directory);
        const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
        std::wstring full(size, L'\0');
        if (size == 0 || GetFullPathNameW(given.c_str(), size, full.data(), nullptr) >= size)
            return;
        full.resize(full.size() - 1);  // the terminating zero
        const DWORD attributes = GetFileAttributesW(full.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return;
        if (!full.ends_with(L'\\'))
            full += L'\\';
        path = full;
    }

    bool valid() const { return !path.empty(); }
    std::wstring operator/(std::string_view name) const { return path + widened(name); }

    std::wstring path;
    bool filesGo;
    // By the name each was made under: a handle opened with delete-on-close, so that the system
    // removes the file once this handle and the descriptor are both closed. A name can be made
    // again once its file was moved away; remove() takes the latest.
    std::multimap<std::string, HANDLE, std::less<>> made;
};

DirectoryFiles::DirectoryFiles(const std::string& directory)
    : directory_(std::make_unique<Directory>(directory)) {}

// What was made here and not removed goes now.
DirectoryFiles::~DirectoryFiles() {
    for (const auto& [name, file] : directory_->made)
        CloseHandle(file);
}

// A new file is made only where no name exists (CREATE_NEW: never through a link); where made
// files go with their handle, with delete-on-close, the descriptor a second handle of it.
FileOpened DirectoryFiles::create(std::string_view name) {
    if (!directory_->valid())
        return {.handle = -1, .error = 3};
    const DWORD goes = directory_->filesGo ? FILE_FLAG_DELETE_ON_CLOSE : 0;
    const HANDLE file = CreateFileW((*directory_ / name).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | goes | kNoFollow, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {.handle = -1, .error = lastError()};
    HANDLE written = file;
    if (goes != 0 && DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &written, 0,
                                     FALSE, DUPLICATE_SAME_ACCESS) == 0) {
        const DosError error = lastError();
        CloseHandle(file);
        return {.handle = -1, .error = error};
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(written), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(written);
        if (written != file)
            CloseHandle(file);
        return {.handle = -1, .error = 4};
    }
    if (goes != 0)
        directory_->made.emplace(std::string(name), file);
    return {.handle = descriptor, .error = 0};
}

FileWritten DirectoryFiles::write(FileHandle file, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (WriteFile(handleOf(file), bytes.data() + done, chunk, &written, nullptr) == 0)
            return {.bytes = done, .error = lastError()};
        if (written == 0)
            return {.bytes = done, .error = 101};
        done += written;
    }
    return {.bytes = done, .error = 0};
}

DosError DirectoryFiles::empty(FileHandle file) {
    LARGE_INTEGER start{};
    if (SetFilePointerEx(handleOf(file), start, nullptr, FILE_BEGIN) == 0 ||
        SetEndOfFile(handleOf(file)) == 0)
        return lastError();
    return 0;
}

DosError DirectoryFiles::close(FileHandle file) {
    return _close(file) == 0 ? 0 : 162;  // as on POSIX: only a handle that is not open fails
}

// A file made here to go with its handle goes so, never by its name again: whatever stands under
// the name by now is left alone. Any other name is deleted.
DosError DirectoryFiles::remove(std::string_view name) {
    if (!directory_->valid())
        return 3;
    if (const auto [first, end] = directory_->made.equal_range(name); first != end) {
        CloseHandle(std::prev(end)->second);
        directory_->made.erase(std::prev(end));
        return 0;
    }
    return DeleteFileW((*directory_ / name).c_str()) != 0 ? 0 : lastError();
}

FileRead DirectoryFiles::read(std::string_view name) {
    if (!directory_->valid())
        return {.bytes = {}, .error = 3};
    HANDLE file = CreateFileW((*directory_ / name).c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | kNoFollow, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {.bytes = {}, .error = lastError()};
    FileRead result;
    if (isReparsePoint(file))
        result.error = 5;
    char buffer[16384];
    while (result.error == 0) {
        DWORD n = 0;
        if (ReadFile(file, buffer, sizeof buffer, &n, nullptr) == 0)
            result.error = lastError();
        if (n == 0)
            break;
        result.bytes.append(buffer, n);
    }
    CloseHandle(file);
    return result;
}

bool DirectoryFiles::exists(std::string_view name) {
    return directory_->valid() &&
           GetFileAttributesW((*directory_ / name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::int32_t DirectoryFiles::freeSpace() {
    ULARGE_INTEGER available{};
    if (!directory_->valid() ||
        GetDiskFreeSpaceExW(directory_->path.c_str(), &available, nullptr, nullptr) == 0)
        return -1;
    return clampedFreeSpace(available.QuadPart, 1);
}

}  // namespace platform
