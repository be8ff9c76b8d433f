#include "capture/output_file.h"

#include <cerrno>
#include <cstring>

namespace capture {

OutputFile::OutputFile(std::string path) : path_(std::move(path)), partPath_(path_ + ".part") {
    file_ = std::fopen(partPath_.c_str(), "wbe");
    if (!file_)
        fail("cannot write");
}

OutputFile::~OutputFile() {
    if (file_)
        std::fclose(file_);
    if (!committed_)
        std::remove(partPath_.c_str());
}

void OutputFile::fail(std::string_view what) const {
    throw CaptureError(std::string(what) + " " + path_ + ": " + std::strerror(errno));
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        fail("cannot write");
}

void OutputFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
        fail("cannot write");
    write(bytes);
}

void OutputFile::close() {
    if (!file_)
        return;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed)
        fail("cannot write");
}

void OutputFile::commit() {
    close();
    if (std::rename(partPath_.c_str(), path_.c_str()) != 0)
        fail("cannot rename the finished file to");
    committed_ = true;
}

}  // namespace capture
