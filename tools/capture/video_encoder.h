// A video with sound, made by runs of ffmpeg while the show runs. The lossless video: our PNG
// pictures of the frames and the sound (16-bit stereo) through two pipes into one run that
// stores the pictures as they are, encodes the sound and writes the file. The shared video:
// 320 x 200 palette frames (each frame's 64,000 colour indices, then its 256 colours as native
// 32-bit 0xAARRGGBB words, ffmpeg's raw pal8), cut into segments that several runs encode at
// once, the sound encoded by another run, then the two joined by a last one, without encoding
// them again. The result is checked: not empty, and, where ffprobe is found, with as many
// frames as were sent.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "capture/frame_sink.h"
#include "capture/output_file.h"
#include "capture/png_frames.h"
#include "capture/progress.h"
#include "capture/segmented_frames.h"
#include "capture/subprocess.h"

namespace capture {

// How the frames reach ffmpeg.
enum class FrameInput { Png, Palette };

struct VideoFormat {
    int framesPerSecond = platform::kRetracesPerSecond;
    FrameInput input = FrameInput::Palette;
    std::vector<std::string> frames;  // filters and codec of the picture
    std::vector<std::string> sound;   // codec of the sound
    std::vector<std::string> colour;  // what the pixels' values mean: matrix, range, primaries,
                                      // transfer, as tags of the stream
    std::vector<std::string> muxer;   // options of the container
    std::string container;            // ffmpeg's name of the container
};

// Every frame at 70 fps as lossless PNG pictures (encoded on our worker threads), pixels of 5:6
// (shown at 4:3), FLAC sound, in Matroska; the pixels tagged as sRGB (full-range RGB, no matrix).
VideoFormat losslessVideo();
// For sharing: H.264 (high profile, yuv420p, visually lossless) at 1600 x 1200, each pixel
// 5 x 6 (nearest neighbour), 60 fps, AAC stereo at 48 kHz and 256 kb/s, in MP4 with its index
// first. The colours are converted with the BT.709 matrix to limited range and tagged so (BT.709
// primaries and transfer too): what browsers assume of an untagged high-definition video, so
// players that read the tags and players that guess show the same colours.
VideoFormat shareableVideo();

// How many frames of a video at `framesPerSecond` show show frame `frame`: the video frame j
// shows the latest show frame begun at its start j / fps, as a monitor of that rate would.
std::int64_t videoFramesOf(std::int64_t frame, int framesPerSecond);

// Where a program is looked up: the ffprobe beside `ffmpeg`, else the one in PATH.
std::optional<std::string> findProbe(const std::string& ffmpeg);

class VideoEncoder final : public FrameSink {
  public:
    // Writes `path` with the ffmpeg at `ffmpeg`; its intermediate files and messages go to
    // `work` + "-...", in a scratch folder. `expectedFrames`: about how many show frames come
    // (it sets the length of the segments).
    VideoEncoder(const std::string& path, VideoFormat format, std::string ffmpeg, std::string work,
                 std::int64_t expectedFrames, Progress& progress);

    void frame(std::int64_t index, const platform::Scanout& scanout) override;
    void sound(std::span<const std::int16_t> stereo) override;
    void finish(const ShowSummary& show) override;
    std::vector<OutputFile*> files() override { return {&file_}; }

  private:
    void sendPalette(const platform::Scanout& scanout, std::int64_t copies);
    void finishEncoding(Subprocess& encoder, const std::string& what);
    void checkResult();

    VideoFormat format_;
    std::string ffmpeg_;
    std::string work_;
    Progress& progress_;
    OutputFile file_;
    std::optional<Subprocess> encoder_;        // with FrameInput::Png: frames and sound
    std::optional<PngFrames> png_;             // with FrameInput::Png
    std::optional<Subprocess> soundEncoder_;   // with FrameInput::Palette
    std::optional<SegmentedFrames> segments_;  // with FrameInput::Palette
    std::vector<std::uint8_t> frame_;          // with FrameInput::Palette
    std::int64_t framesSent_ = 0;
};

}  // namespace capture
