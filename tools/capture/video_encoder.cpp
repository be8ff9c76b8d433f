#include "capture/video_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/scanout_colours.h"

namespace capture {
namespace {

constexpr std::size_t kPaletteBytes = 4 * std::size_t{platform::kColourCount};
constexpr std::size_t kPal8FrameBytes = platform::kScreenBytes + kPaletteBytes;

// Bit-exact output: no version strings, dates or random identifiers, so equal runs give equal
// files.
const std::vector<std::string> kBitExact = {"-fflags", "+bitexact", "-flags", "+bitexact"};

// The result goes to (and is read back from) the open part file handed on as descriptor 3: no
// helper ever sees the file's name, which it might read as an option.
const std::string kResult = "/dev/fd/3";

std::vector<std::string> ffmpegCommand(const std::string& ffmpeg) {
    return {ffmpeg, "-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
}

// How the frames come in, on pipe:0.
std::vector<std::string> frameInput(const VideoFormat& format) {
    const std::string size =
        std::to_string(platform::kScreenWidth) + "x" + std::to_string(platform::kScreenHeight);
    const std::string rate = std::to_string(format.framesPerSecond);
    if (format.input == FrameInput::Png)
        // Probed on a few bytes: ffmpeg reads no other input while it probes this one.
        return {"-f", "image2pipe", "-probesize", "32",   "-analyzeduration",
                "0",  "-framerate", rate,         "-c:v", "png",
                "-i", "pipe:0"};
    return {"-f", "rawvideo", "-pixel_format", "pal8", "-video_size", size, "-framerate",
            rate, "-i",       "pipe:0"};
}

// How the sound comes in, on `pipe`.
std::vector<std::string> soundInput(const std::string& pipe) {
    return {"-f", "s16le", "-ar", std::to_string(platform::kSampleRate), "-ac", "2", "-i", pipe};
}

void append(std::vector<std::string>& args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
}

// One segment's encoder, from pipe:0 into `output` as a bare H.264 stream.
std::vector<std::string> segmentEncoder(const std::string& ffmpeg, const VideoFormat& format,
                                        const std::string& output) {
    auto args = ffmpegCommand(ffmpeg);
    append(args, frameInput(format));
    append(args, format.frames);
    append(args, format.colour);
    append(args, kBitExact);
    append(args, {"-f", "h264", output});
    return args;
}

// The PNG frames (pipe:0) and the sound (pipe:4) into the result at once. ffmpeg takes them in
// an order of its own (one version a little of each in turn, another may wait for the sound
// while the frames' pipe is full): Subprocess queues each input, so neither waits on the other.
std::vector<std::string> storingEncoder(const std::string& ffmpeg, const VideoFormat& format) {
    auto args = ffmpegCommand(ffmpeg);
    append(args, frameInput(format));
    append(args, soundInput("pipe:4"));
    append(args, {"-map", "0:v:0", "-map", "1:a:0"});
    append(args, format.frames);
    append(args, format.sound);
    append(args, format.colour);
    append(args, format.muxer);
    append(args, kBitExact);
    append(args, {"-f", format.container, kResult});
    return args;
}

// The segments of the shared video: about one for each of this many encoders at once, each at
// least a second long. A fixed number, so every machine cuts the video alike.
constexpr std::int64_t kSegments = 8;
constexpr std::int64_t kShortestSegment = 60;

std::vector<std::string> soundEncoder(const std::string& ffmpeg, const VideoFormat& format,
                                      const std::string& output) {
    auto args = ffmpegCommand(ffmpeg);
    append(args, soundInput("pipe:0"));
    append(args, format.sound);
    append(args, kBitExact);
    append(args, {"-f", "nut", output});
    return args;
}

// The segments' frames (a bare H.264 stream, which carries no times) and the sound into the
// result, as they are.
std::vector<std::string> joiner(const std::string& ffmpeg, const VideoFormat& format,
                                const std::string& frames, const std::string& sound) {
    auto args = ffmpegCommand(ffmpeg);
    append(args, {"-framerate", std::to_string(format.framesPerSecond), "-f", "h264", "-i", frames,
                  "-i", sound, "-map", "0:v:0", "-map", "1:a:0", "-c", "copy"});
    append(args, format.colour);
    append(args, format.muxer);
    append(args, kBitExact);
    append(args, {"-f", format.container, kResult});
    return args;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

VideoFormat losslessVideo() {
    return {.framesPerSecond = platform::kRetracesPerSecond,
            .input = FrameInput::Png,
            .frames = {"-c:v", "copy", "-aspect", "4:3"},
            .sound = {"-c:a", "flac"},
            .colour = {"-colorspace", "rgb", "-color_range", "pc", "-color_primaries", "bt709",
                       "-color_trc", "iec61966-2-1"},
            .muxer = {},
            .container = "matroska"};
}

// The fastest of x264's settings, with the entropy coder and transform of the high profile put
// back: a third faster than its next setting, for a file a third larger. Two threads for each
// of the encoders that run at once. The scaling converts to 8-bit RGB first, so the matrix is
// the one asked for (from palette frames ffmpeg would take BT.601's). The scaled frames carry
// their matrix and range; setparams gives them their primaries and transfer too, since ffmpeg 7
// tags the stream with what its frames say (the options in `colour` alone tag it in ffmpeg 5),
// and the segments' streams carry the tags into the joined file.
VideoFormat shareableVideo() {
    return {.framesPerSecond = 60,
            .frames = {"-vf",
                       "format=bgr0,scale=1600:1200:flags=neighbor:out_color_matrix=bt709:"
                       "out_range=tv,setsar=1,format=yuv420p,"
                       "setparams=color_primaries=bt709:color_trc=bt709",
                       "-c:v", "libx264", "-preset", "ultrafast", "-x264-params",
                       "cabac=1:8x8dct=1:deblock=1", "-crf", "16", "-profile:v", "high", "-pix_fmt",
                       "yuv420p", "-threads", "2"},
            .sound = {"-c:a", "aac", "-b:a", "256k"},
            .colour = {"-colorspace", "bt709", "-color_range", "tv", "-color_primaries", "bt709",
                       "-color_trc", "bt709"},
            .muxer = {"-movflags", "+faststart", "-video_track_timescale", "60"},
            .container = "mp4"};
}

std::int64_t videoFramesOf(std::int64_t frame, int framesPerSecond) {
    const auto first = [framesPerSecond](std::int64_t k) {
        return ceilDiv(k * framesPerSecond, platform::kRetracesPerSecond);
    };
    return first(frame + 1) - first(frame);
}

std::optional<std::string> findProbe(const std::string& ffmpeg) {
    const std::filesystem::path beside = std::filesystem::path(ffmpeg).parent_path() / "ffprobe";
    if (const auto found = findExecutable(beside.string()))
        return found;
    return findExecutable("ffprobe");
}

VideoEncoder::VideoEncoder(const std::string& path, VideoFormat format, std::string ffmpeg,
                           std::string work, std::int64_t expectedFrames, Progress& progress)
    : format_(std::move(format)),
      ffmpeg_(std::move(ffmpeg)),
      work_(std::move(work)),
      progress_(progress),
      file_(path) {
    if (format_.input == FrameInput::Png) {
        encoder_.emplace(
            storingEncoder(ffmpeg_, format_),
            ChildFiles{
                .errorLog = work_ + "-store.log", .fd3 = file_.descriptor(), .secondInput = true});
        png_.emplace([this](std::span<const std::uint8_t> png) { encoder_->write(png); });
        return;
    }
    soundEncoder_.emplace(soundEncoder(ffmpeg_, format_, work_ + "-sound.nut"),
                          ChildFiles{.errorLog = work_ + "-sound.log"});
    const std::int64_t videoFrames =
        ceilDiv(expectedFrames * format_.framesPerSecond, platform::kRetracesPerSecond);
    segments_.emplace(
        [this](const std::string& output) { return segmentEncoder(ffmpeg_, format_, output); },
        std::max(kShortestSegment, ceilDiv(videoFrames, kSegments)), work_ + "-segment");
    frame_.resize(kPal8FrameBytes);
}

void VideoEncoder::frame(std::int64_t index, const platform::Scanout& scanout) {
    const std::int64_t copies = videoFramesOf(index, format_.framesPerSecond);
    if (copies > 0 && png_)
        png_->frame(scanout);  // every frame: the lossless video is at the show's rate
    else if (copies > 0)
        sendPalette(scanout, copies);
    framesSent_ += copies;
}

void VideoEncoder::sound(std::span<const std::int16_t> stereo) {
    static_assert(std::endian::native == std::endian::little, "the sound is piped as s16le");
    const std::span<const std::uint8_t> bytes{reinterpret_cast<const std::uint8_t*>(stereo.data()),
                                              stereo.size_bytes()};
    if (soundEncoder_)
        soundEncoder_->write(bytes);
    else
        encoder_->write(bytes, Input::Second);
}

void VideoEncoder::sendPalette(const platform::Scanout& scanout, std::int64_t copies) {
    const auto palette = platform::pixelColours(scanout.colours);
    std::memcpy(frame_.data(), scanout.pixels.data(), platform::kScreenBytes);
    std::memcpy(frame_.data() + platform::kScreenBytes, palette.data(), kPaletteBytes);
    for (std::int64_t copy = 0; copy < copies; ++copy)
        segments_->frame(frame_);
}

void VideoEncoder::finish(const ShowSummary&) {
    progress_.stage("ffmpeg: the last frames of " + file_.path());
    if (png_) {
        png_->finish();
        finishEncoding(*encoder_, "the frames and the sound");
    } else {
        const std::string frames = work_ + "-frames.h264";
        segments_->finish(frames);
        finishEncoding(*soundEncoder_, "the sound");
        progress_.stage("ffmpeg: joining frames and sound into " + file_.path());
        run(joiner(ffmpeg_, format_, frames, work_ + "-sound.nut"),
            {.errorLog = work_ + "-join.log", .fd3 = file_.descriptor()},
            "joining frames and sound into " + file_.path());
    }
    checkResult();
}

void VideoEncoder::finishEncoding(Subprocess& encoder, const std::string& what) {
    const int status = encoder.finish();
    if (status != 0)
        throw CaptureError(ffmpeg_ + " failed (exit code " + std::to_string(status) +
                           ") encoding " + what + " of " + file_.path() + ": " +
                           encoder.errorTail());
}

void VideoEncoder::checkResult() {
    if (file_.size() == 0)
        throw CaptureError(ffmpeg_ + " wrote nothing into " + file_.path());
    const auto probe = findProbe(ffmpeg_);
    if (!probe)
        return;
    progress_.stage("ffprobe: counting the frames of " + file_.path());
    const std::string counted = work_ + "-count.txt";
    run({*probe, "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
         "stream=nb_read_packets", "-of", "csv=p=0", kResult},
        {.errorLog = work_ + "-count.log", .output = counted, .fd3 = file_.descriptor()},
        "reading " + file_.path());
    const std::string frames = firstLine(counted);
    if (frames != std::to_string(framesSent_))
        throw CaptureError(ffmpeg_ + " wrote " + (frames.empty() ? "no" : frames) +
                           " frames into " + file_.path() + " instead of " +
                           std::to_string(framesSent_));
}

}  // namespace capture
