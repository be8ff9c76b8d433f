// The raw dump: FILE holds one record of 64,768 bytes per frame, no header (the 64,000
// frame-buffer bytes, then the 768 colour values of 0..63); FILE.wav holds the sound and
// FILE.txt says what the dump holds (rates, counts, the time of day and the seed formed from it).
// The records are written on a thread of their own while the show runs on.
#pragma once

#include <string>

#include "capture/background_writer.h"
#include "capture/frame_sink.h"
#include "capture/output_file.h"
#include "capture/wav_writer.h"

namespace capture {

inline constexpr std::size_t kRawRecordBytes = platform::kScreenBytes + platform::kColourTableBytes;

class RawDump final : public FrameSink {
  public:
    explicit RawDump(const std::string& path);

    void frame(std::int64_t index, const platform::Scanout& scanout) override;
    void sound(std::span<const std::int16_t> stereo) override { wav_.append(stereo); }
    void finish(const ShowSummary& show) override;
    std::vector<OutputFile*> files() override { return {&frames_, wav_.file(), &summary_}; }

  private:
    OutputFile frames_;
    WavWriter wav_;
    OutputFile summary_;
    BackgroundWriter writer_;
};

// The text of FILE.txt.
std::string describeShow(const ShowSummary& show);

}  // namespace capture
