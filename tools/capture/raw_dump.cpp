#include "capture/raw_dump.h"

#include <cstdio>

#include "capture/output_names.h"

namespace capture {

RawDump::RawDump(const std::string& path)
    : frames_(path),
      wav_(rawSoundName(path)),
      summary_(rawSummaryName(path)),
      writer_([this](std::span<const std::uint8_t> bytes) { frames_.write(bytes); }) {}

void RawDump::frame(std::int64_t, const platform::Scanout& scanout) {
    writer_.write(scanout.pixels);
    writer_.write(scanout.colours);
}

void RawDump::finish(const ShowSummary& show) {
    writer_.finish();
    frames_.close();
    wav_.finish();
    const std::string text = describeShow(show);
    summary_.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    summary_.close();
}

std::string describeShow(const ShowSummary& show) {
    const auto& t = show.timeOfDay;
    char text[512];
    std::snprintf(text, sizeof text,
                  "frame rate: %d per second\n"
                  "frames: %lld\n"
                  "frame record: %zu bytes (%d frame-buffer bytes, then %d colour values 0..63)\n"
                  "sample rate: %d Hz, stereo, 16-bit\n"
                  "samples: %lld\n"
                  "time of day: %02d:%02d:%02d.%02d\n"
                  "random seed: %u (0x%08X)\n",
                  platform::kRetracesPerSecond, static_cast<long long>(show.frames),
                  kRawRecordBytes, platform::kScreenBytes, platform::kColourTableBytes,
                  platform::kSampleRate, static_cast<long long>(show.samples), t.hours, t.minutes,
                  t.seconds, t.hundredths, show.seed, show.seed);
    return text;
}

}  // namespace capture
