// The files a capture writes. Each is written under a fresh part name beside it
// (NAME.XXXXXX.part, created exclusively, so never an existing file nor the target of a link)
// and given its name only when the whole capture has succeeded, every file at once or none: a
// file under its own name is always complete. A failed or abandoned capture removes its parts.
// What the capture wrote is the file its descriptor is open on: a part name that holds anything
// else when the file is to get its name (something renamed over it) is never given the name
// nor removed.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace capture {

// A failure that ends the capture; its text is the message for the user.
struct CaptureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The system's text for `error`, naming the limit set for the process (ulimit) when one is the
// cause: "File too large" alone does not say that the file is only larger than a limit allows.
std::string errorText(int error);

class OutputFile {
  public:
    // Creates the part file, empty. Throws CaptureError when it cannot be created.
    explicit OutputFile(std::string path);
    ~OutputFile();  // removes the part file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& path() const { return path_; }
    const std::string& partPath() const { return partPath_; }
    // The open part file, for another writer (an encoder) to fill; -1 once closed.
    int descriptor() const { return fd_; }

    void write(std::span<const std::uint8_t> bytes);
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    std::uint64_t size() const;  // while open
    // Closes the file (reporting a failed write-back) without giving it its name yet.
    void close();

    [[noreturn]] void fail(std::string_view what, int error) const;
    // True when `name` holds the file this writes: a regular file, the one its descriptor
    // was opened on, not a link to it nor another file put at the name.
    bool holdsTheFile(const std::string& name) const;

  private:
    friend void commitAll(std::span<OutputFile* const> files);

    std::string path_;
    std::string partPath_;
    int fd_ = -1;
    dev_t device_ = 0;  // the file's identity, from its descriptor
    ino_t inode_ = 0;
    bool committed_ = false;
};

// While one is alive, each part file created is noted at once in the file `list`, with its
// identity, so that a later run can remove the parts of a capture killed before it could
// (removeNotedParts). One at a time.
class PartNotes {
  public:
    explicit PartNotes(std::string list);
    ~PartNotes();
    PartNotes(const PartNotes&) = delete;
    PartNotes& operator=(const PartNotes&) = delete;
};

// Removes each part file noted in `list` that still holds the file noted (nothing else put at
// its name).
void removeNotedParts(const std::string& list);

// Closes the files and gives each its name, replacing what stood there. When one cannot be
// renamed, the names given so far are taken back (the files they replaced come back too, where
// the file system can swap names) and CaptureError is thrown.
void commitAll(std::span<OutputFile* const> files);

}  // namespace capture
