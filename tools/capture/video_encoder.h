// A lossless video with sound, made by ffmpeg in two runs: the first encodes the frames, piped
// to it as raw 320 x 200 RGB at 70 frames a second, while the sound collects in a WAV file; the
// second joins the two into Matroska, the sound as FLAC. (One pipe per run: ffmpeg never waits
// on one input while the other is full.)
#pragma once

#include <string>
#include <vector>

#include "capture/frame_sink.h"
#include "capture/output_file.h"
#include "capture/subprocess.h"
#include "capture/wav_writer.h"

namespace capture {

struct VideoFormat {
    std::string filters;             // the video filter chain from 320 x 200
    std::vector<std::string> codec;  // the video codec and its options
};

// Both as PNG frames: lossless, encoded many frames at a time, and small for this flat art.
// 320 x 200 with pixels of 5:6, shown at 4:3.
VideoFormat nativeVideo();
// 1600 x 1200, each pixel 5 x 6 (nearest neighbour), square pixels.
VideoFormat largeVideo();

class VideoEncoder final : public FrameSink {
  public:
    // Writes `path` with the ffmpeg at `ffmpeg`; its intermediate files and messages go to
    // `work` + "-...", in a scratch folder.
    VideoEncoder(const std::string& path, const VideoFormat& format, std::string ffmpeg,
                 std::string work);

    void frame(std::int64_t index, const platform::Scanout& scanout) override;
    void sound(std::span<const std::int16_t> stereo) override { sound_.append(stereo); }
    void finish(const ShowSummary& show) override;
    void commit() override { file_.commit(); }

  private:
    std::string ffmpeg_;
    std::string work_;
    OutputFile file_;
    WavWriter sound_;
    Subprocess encoder_;
    std::vector<std::uint8_t> rgb_;
};

}  // namespace capture
