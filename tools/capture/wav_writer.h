// A WAV file of 16-bit stereo sound at 48 kHz, written as the samples come.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "capture/output_file.h"

namespace capture {

class WavWriter {
  public:
    explicit WavWriter(std::string path);

    void append(std::span<const std::int16_t> stereo);
    // Fills in the header's sizes.
    void finish();
    OutputFile* file() { return &file_; }
    const std::string& partPath() const { return file_.partPath(); }

  private:
    void writeHeader();

    OutputFile file_;
    std::uint64_t dataBytes_ = 0;
};

}  // namespace capture
