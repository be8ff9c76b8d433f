// The files a capture writes. Each is written under a fresh part name beside it
// (NAME.XXXXXX.part, created exclusively, so never an existing file nor the target of a link)
// and given its name only when the whole capture has succeeded, every file at once or none: a
// file under its own name is always complete. A failed or abandoned capture removes its parts.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace capture {

// A failure that ends the capture; its text is the message for the user.
struct CaptureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
    std::uint64_t size() const;
    // Closes the file (reporting a failed write-back) without giving it its name yet.
    void close();

    [[noreturn]] void fail(std::string_view what, int error) const;

  private:
    friend void commitAll(std::span<OutputFile* const> files);

    std::string path_;
    std::string partPath_;
    int fd_ = -1;
    bool committed_ = false;
};

// Closes the files and gives each its name, replacing what stood there. When one cannot be
// renamed, the names given so far are taken back (the files they replaced come back too, where
// the file system can swap names) and CaptureError is thrown.
void commitAll(std::span<OutputFile* const> files);

}  // namespace capture
