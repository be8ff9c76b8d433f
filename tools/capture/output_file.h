// The files a capture writes. Each is written under NAME.part and renamed to NAME only when the
// whole capture has succeeded, so a file under its own name is always complete; a failed or
// abandoned capture removes its .part files.
#pragma once

#include <cstdint>
#include <cstdio>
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
    // Creates NAME.part, empty. Throws CaptureError when it cannot be created.
    explicit OutputFile(std::string path);
    ~OutputFile();  // removes NAME.part unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& path() const { return path_; }
    // Where the bytes go until commit; another writer (an encoder, the PNG writer) may fill it.
    const std::string& partPath() const { return partPath_; }

    void write(std::span<const std::uint8_t> bytes);
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Closes the file (reporting a failed flush) without renaming it yet.
    void close();
    // Closes the file and renames it to NAME.
    void commit();

  private:
    [[noreturn]] void fail(std::string_view what) const;

    std::string path_;
    std::string partPath_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

}  // namespace capture
