#include "capture/video_encoder.h"

#include "platform/scanout_colours.h"

namespace capture {
namespace {

// Bit-exact output: no version strings, dates or random identifiers, so equal runs give equal
// files.
const std::vector<std::string> kMatroska = {"-fflags",   "+bitexact", "-flags",
                                            "+bitexact", "-f",        "matroska"};

std::vector<std::string> ffmpegCommand(const std::string& ffmpeg) {
    return {ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
}

std::vector<std::string> frameEncoder(const std::string& ffmpeg, const VideoFormat& format,
                                      const std::string& output) {
    const std::string size =
        std::to_string(platform::kScreenWidth) + "x" + std::to_string(platform::kScreenHeight);
    auto args = ffmpegCommand(ffmpeg);
    args.insert(args.end(), {"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", size,
                             "-framerate", std::to_string(platform::kRetracesPerSecond), "-i",
                             "pipe:0", "-vf", format.filters});
    args.insert(args.end(), format.codec.begin(), format.codec.end());
    args.insert(args.end(), kMatroska.begin(), kMatroska.end());
    args.push_back(output);
    return args;
}

std::vector<std::string> joiner(const std::string& ffmpeg, const std::string& frames,
                                const std::string& sound, const std::string& output) {
    auto args = ffmpegCommand(ffmpeg);
    args.insert(args.end(), {"-i", frames, "-f", "wav", "-i", sound, "-map", "0:v:0", "-map",
                             "1:a:0", "-c:v", "copy", "-c:a", "flac"});
    args.insert(args.end(), kMatroska.begin(), kMatroska.end());
    args.push_back(output);
    return args;
}

}  // namespace

VideoFormat nativeVideo() {
    return {.filters = "setsar=5/6", .codec = {"-c:v", "png"}};
}

VideoFormat largeVideo() {
    return {.filters = "scale=1600:1200:flags=neighbor,setsar=1", .codec = {"-c:v", "png"}};
}

VideoEncoder::VideoEncoder(const std::string& path, const VideoFormat& format, std::string ffmpeg,
                           std::string work)
    : ffmpeg_(std::move(ffmpeg)),
      work_(std::move(work)),
      file_(path),
      sound_(work_ + "-sound.wav"),
      encoder_(frameEncoder(ffmpeg_, format, work_ + "-frames.mkv"), work_ + "-frames.log") {
    file_.close();  // ffmpeg writes the .part file itself
}

void VideoEncoder::frame(std::int64_t, const platform::Scanout& scanout) {
    platform::scanoutToRgb(scanout, rgb_);
    encoder_.write(rgb_);
}

void VideoEncoder::finish(const ShowSummary&) {
    const int status = encoder_.finish();
    if (status != 0)
        throw CaptureError(ffmpeg_ + " failed (exit code " + std::to_string(status) +
                           ") encoding the frames of " + file_.path() + ": " +
                           encoder_.errorTail());
    sound_.finish();
    run(joiner(ffmpeg_, work_ + "-frames.mkv", sound_.partPath(), file_.partPath()),
        work_ + "-join.log", "joining frames and sound into " + file_.path());
}

}  // namespace capture
