#include "capture/output_names.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <utility>

#include "capture/output_file.h"
#include "capture/pictures.h"

namespace capture {
namespace {

namespace fs = std::filesystem;

// The file a name reaches: its folder resolved through every link, then its own name.
std::string resolved(const std::string& name) {
    const fs::path path = fs::absolute(name);
    std::error_code ignored;
    const fs::path folder = fs::weakly_canonical(path.parent_path(), ignored);
    return (folder / path.filename()).string();
}

// True when `name` is, or leads through any number of links to, one of the process's open
// descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, also through a linked folder): the file
// open there is not one a link at the name could stand for, and the link itself belongs to the
// system.
bool leadsToADescriptor(const std::string& name) {
    constexpr int kMostLinks = 40;  // as the kernel follows them
    fs::path at = resolved(name);
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        const std::string text = at.string();
        if (text.starts_with("/dev/fd/") ||
            (text.starts_with("/proc/") && text.find("/fd/") != std::string::npos))
            return true;
        std::error_code error;
        const fs::path target = fs::read_symlink(at, error);
        if (error)
            return false;
        at = resolved((at.parent_path() / target).string());
    }
    return false;
}

// A file at the name is replaced, and so is a link to a file (or to nothing), never what it
// points to; a folder, a device, a FIFO or a socket is not replaced, nor a link to one or to an
// open descriptor.
void checkReplaceable(const std::string& name) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return;
    if (S_ISLNK(status.st_mode) && leadsToADescriptor(name))
        throw CaptureError("cannot write " + name +
                           ": it leads to an open descriptor (as /dev/stdout does), which the "
                           "capture never replaces");
    if (S_ISLNK(status.st_mode) && ::stat(name.c_str(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        throw CaptureError("cannot write " + name + ": it is a folder");
    if (!S_ISREG(status.st_mode))
        throw CaptureError("cannot write " + name +
                           ": it is not a regular file (a device, a FIFO or a socket), which "
                           "the capture never replaces");
}

void sameFile(const std::string& first, const std::string& second) {
    throw CaptureError("two outputs name the same file: " + first + " and " + second);
}

}  // namespace

std::string rawSoundName(const std::string& raw) {
    return raw + ".wav";
}

std::string rawSummaryName(const std::string& raw) {
    return raw + ".txt";
}

std::vector<std::string> outputNames(const CaptureOptions& options) {
    std::vector<std::string> names;
    for (const std::string* name : {&options.video, &options.mp4, &options.sheet})
        if (!name->empty())
            names.push_back(*name);
    if (!options.raw.empty())
        names.insert(names.end(),
                     {options.raw, rawSoundName(options.raw), rawSummaryName(options.raw)});
    std::map<std::int64_t, bool> stills;
    for (const std::int64_t frame : options.stills)
        if (!std::exchange(stills[frame], true))
            names.push_back(stillName(options.stillPrefix, frame));
    return names;
}

void checkOutputNames(const std::vector<std::string>& names) {
    std::map<std::string, std::string> byPath;
    for (const std::string& name : names) {
        checkReplaceable(name);
        const auto [at, added] = byPath.emplace(resolved(name), name);
        if (!added)
            sameFile(at->second, name);
    }
}

}  // namespace capture
