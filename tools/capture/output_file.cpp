#include "capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace capture {
namespace {

// Files get the permissions a plain create would give them (0666 less the umask).
mode_t createMode() {
    static const mode_t mask = [] {
        const mode_t current = ::umask(022);
        ::umask(current);
        return current;
    }();
    return 0666 & ~mask;
}

constexpr std::string_view kPartSuffix = ".XXXXXX.part";

// NAME.XXXXXX.part beside NAME; a name too long for the suffix is shortened so the part's name
// still fits the file system's limit.
std::string partName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t room = NAME_MAX - kPartSuffix.size();
    const std::size_t nameLength = std::min(path.size() - nameStart, room);
    return path.substr(0, nameStart + nameLength) + std::string(kPartSuffix);
}

// What the capture may replace at an output's name: a file or a link (never what a link
// points to). A folder or a special file that turns up there is never moved away.
bool mayReplace(const char* name) {
    struct stat status {};
    return ::lstat(name, &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode));
}

// The reasons for a name taken by something other than a file, and for a part name that holds
// something other than the file the capture wrote.
constexpr int kNotAFile = -1;
constexpr int kPartReplaced = -2;

// One file's move to its name, and how to take it back.
struct Rename {
    OutputFile* file;
    bool swapped;  // the part name now holds the file that stood at the name before
};

bool moveToName(const OutputFile& file, std::vector<Rename>& done, int& error) {
    const char* part = file.partPath().c_str();
    const char* name = file.path().c_str();
    if (::renameat2(AT_FDCWD, part, AT_FDCWD, name, RENAME_NOREPLACE) == 0) {
        done.push_back({const_cast<OutputFile*>(&file), false});
        return true;
    }
    if (errno == EEXIST && ::renameat2(AT_FDCWD, part, AT_FDCWD, name, RENAME_EXCHANGE) == 0) {
        // Checked once swapped out, so nothing that turned up meanwhile escapes the check.
        if (mayReplace(part)) {
            done.push_back({const_cast<OutputFile*>(&file), true});
            return true;
        }
        ::renameat2(AT_FDCWD, part, AT_FDCWD, name, RENAME_EXCHANGE);
        error = kNotAFile;
        return false;
    }
    error = errno;
    if (error != EINVAL)
        return false;
    // A file system without swaps: the old file is gone once replaced.
    struct stat status {};
    if (::lstat(name, &status) == 0 && !mayReplace(name)) {
        error = kNotAFile;
        return false;
    }
    if (::rename(part, name) != 0) {
        error = errno;
        return false;
    }
    done.push_back({const_cast<OutputFile*>(&file), false});
    return true;
}

void takeBack(const Rename& rename) {
    const char* part = rename.file->partPath().c_str();
    const char* name = rename.file->path().c_str();
    if (rename.swapped)
        ::renameat2(AT_FDCWD, name, AT_FDCWD, part, RENAME_EXCHANGE);
    else
        ::rename(name, part);
}

void takeBack(const std::vector<Rename>& done) {
    for (auto it = done.rbegin(); it != done.rend(); ++it)
        takeBack(*it);
}

// Gives the file its name, only if what the part name holds is still the file the capture
// wrote (not a link, a FIFO or another file renamed over it): checked before the move, for the
// message, and once moved, so that nothing that turned up meanwhile takes the output's name.
bool giveName(const OutputFile& file, std::vector<Rename>& done, int& error) {
    if (!file.holdsTheFile(file.partPath())) {
        error = kPartReplaced;
        return false;
    }
    if (!moveToName(file, done, error))
        return false;
    if (file.holdsTheFile(file.path()))
        return true;
    takeBack(done.back());
    done.pop_back();
    error = kPartReplaced;
    return false;
}

// The list PartNotes names, while one is alive.
std::string notedParts;

// Notes a part file, its identity first: "DEVICE INODE PATH".
void notePart(const std::string& part, dev_t device, ino_t inode) {
    if (notedParts.empty())
        return;
    std::error_code ignored;
    const std::string line = std::to_string(device) + " " + std::to_string(inode) + " " +
                             std::filesystem::absolute(part, ignored).string() + "\n";
    const int fd = ::open(notedParts.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;  // best effort: only a capture killed outright needs the note
    const ssize_t written = ::write(fd, line.data(), line.size());
    static_cast<void>(written);
    ::close(fd);
}

}  // namespace

PartNotes::PartNotes(std::string list) {
    notedParts = std::move(list);
}

PartNotes::~PartNotes() {
    notedParts.clear();
}

void removeNotedParts(const std::string& list) {
    std::ifstream in(list);
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string path;
    while (in >> device >> inode && std::getline(in >> std::ws, path)) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_dev == device && status.st_ino == inode)
            ::unlink(path.c_str());
    }
}

std::string errorText(int error) {
    std::string text = std::strerror(error);
    if (error == EFBIG)
        text += " (larger than the limit on a file's size, ulimit -f)";
    else if (error == EMFILE)
        text += " (the limit on open files, ulimit -n)";
    return text;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)), partPath_(partName(path_)) {
    fd_ = ::mkostemps(partPath_.data(), 5, O_CLOEXEC);
    if (fd_ < 0)
        fail("cannot write", errno);
    ::fchmod(fd_, createMode());
    struct stat status {};
    ::fstat(fd_, &status);
    device_ = status.st_dev;
    inode_ = status.st_ino;
    notePart(partPath_, device_, inode_);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && holdsTheFile(partPath_))
        ::unlink(partPath_.c_str());
}

bool OutputFile::holdsTheFile(const std::string& name) const {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_dev == device_ && status.st_ino == inode_;
}

void OutputFile::fail(std::string_view what, int error) const {
    throw CaptureError(std::string(what) + " " + path_ + ": " + errorText(error));
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail("cannot write", written < 0 ? errno : ENOSPC);
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

void OutputFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        fail("cannot write", errno);
    write(bytes);
    if (::lseek(fd_, 0, SEEK_END) < 0)
        fail("cannot write", errno);
}

std::uint64_t OutputFile::size() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        fail("cannot read back", errno);
    return static_cast<std::uint64_t>(status.st_size);
}

void OutputFile::close() {
    if (fd_ < 0)
        return;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        fail("cannot write", errno);
}

void commitAll(std::span<OutputFile* const> files) {
    for (OutputFile* file : files)
        file->close();
    std::vector<Rename> done;
    for (OutputFile* file : files) {
        int error = 0;
        if (!giveName(*file, done, error)) {
            takeBack(done);
            if (error == kNotAFile)
                throw CaptureError("cannot give the finished file its name " + file->path() +
                                   ": something other than a file (a folder, a device, a "
                                   "FIFO) took that name during the capture");
            if (error == kPartReplaced)
                throw CaptureError("cannot give the finished file its name " + file->path() +
                                   ": something else (a link, a FIFO, another file) took the "
                                   "place of its part file " +
                                   file->partPath() +
                                   " during the capture, and the recording is lost");
            file->fail("cannot give the finished file its name", error);
        }
    }
    for (const Rename& rename : done) {
        if (rename.swapped)
            ::unlink(rename.file->partPath().c_str());  // the file it replaced
        rename.file->committed_ = true;
    }
}

}  // namespace capture
