// Whole captures of the show, checked against an independent run of the intro on the virtual
// machine, against the music they carry and against ffmpeg's reading of the videos.
#include "capture/capture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include "intro/intro.h"
#include "machines/virtual/virtual_machine.h"
#include "platform/scanout_hash.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::hashScanout;
using platform::Scanout;
using platform::VirtualMachine;

constexpr std::size_t kRecordBytes = platform::kScreenBytes + platform::kColourTableBytes;
constexpr std::int64_t kSamplesPerFrame = platform::kSampleRate / platform::kRetracesPerSecond;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a command prints on its standard output (the paths here hold no shell characters).
std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

Scanout record(const std::string& raw, std::int64_t frame) {
    Scanout scanout;
    const char* at = raw.data() + frame * kRecordBytes;
    std::copy_n(at, platform::kScreenBytes, scanout.pixels.begin());
    std::copy_n(at + platform::kScreenBytes, platform::kColourTableBytes, scanout.colours.begin());
    return scanout;
}

// The picture as the display shows it: each 6-bit component v as (v << 2) | (v >> 4).
std::string rgbOf(const Scanout& scanout) {
    std::string rgb;
    for (const std::uint8_t index : scanout.pixels)
        for (int c = 0; c < 3; ++c) {
            const int v = scanout.colours[3 * index + c];
            rgb.push_back(static_cast<char>((v << 2) | (v >> 4)));
        }
    return rgb;
}

// One capture of the whole show with every output, shared by the tests that read it.
class WholeShow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new support::TempDir;
        capture::CaptureOptions options;
        options.raw = file("show.raw");
        options.video = file("show.mkv");
        options.sheet = file("sheet.png");
        options.stills = {875, 0};
        options.stillPrefix = file("still");
        options.frameHashes = true;
        result_ = new capture::CaptureResult(capture::capture(options));
        raw_ = new std::string(readFile(file("show.raw")));
    }
    static void TearDownTestSuite() {
        delete raw_;
        delete result_;
        delete folder_;
    }
    void SetUp() override { ASSERT_TRUE(result_->ok) << result_->error; }

    static std::string file(const std::string& name) { return (folder_->path() / name).string(); }
    static std::int64_t frames() { return static_cast<std::int64_t>(raw_->size() / kRecordBytes); }
    // The sound of the raw dump's WAV, interleaved stereo.
    static std::vector<std::int16_t> wavSamples() {
        const std::string wav = readFile(file("show.raw.wav"));
        std::vector<std::int16_t> samples((wav.size() - 44) / 2);
        std::memcpy(samples.data(), wav.data() + 44, 2 * samples.size());
        return samples;
    }

    static support::TempDir* folder_;
    static capture::CaptureResult* result_;
    static std::string* raw_;
};

support::TempDir* WholeShow::folder_ = nullptr;
capture::CaptureResult* WholeShow::result_ = nullptr;
std::string* WholeShow::raw_ = nullptr;

TEST_F(WholeShow, RawDumpHoldsEveryScanoutOfTheShow) {
    support::TempDir directory;
    VirtualMachine machine({.keys = {{.kind = platform::Key::Kind::Byte, .byte = 'y'}},
                            .environment = {{"ULTRASND", "220"}},
                            .directory = directory.path().string()});
    ASSERT_EQ(intro::runIntro(machine), 0);
    const auto& expected = machine.scanoutHashes();

    // Every retrace of the show and nothing else; the last shows the screen as the show left
    // it, the last wipe complete.
    ASSERT_EQ(raw_->size() % kRecordBytes, 0u);
    ASSERT_EQ(frames(), static_cast<std::int64_t>(expected.size()));
    EXPECT_GT(frames(), 67 * platform::kRetracesPerSecond);  // the whole show, about 68 s
    for (std::int64_t k = 0; k < frames(); ++k)
        ASSERT_EQ(platform::hashScanout(record(*raw_, k)), expected[k]) << "frame " << k;
    const Scanout last = record(*raw_, frames() - 1);
    EXPECT_EQ(platform::hashScanout(last), platform::hashScanout(machine.screen()));
    EXPECT_TRUE(std::all_of(last.pixels.begin(), last.pixels.end(), [](auto p) { return p == 0; }));
    EXPECT_EQ(result_->frames, frames());

    const auto samples = wavSamples();
    EXPECT_EQ(static_cast<std::int64_t>(samples.size() / 2), (frames() * 4800 + 6) / 7);
    const std::string summary = readFile(file("show.raw.txt"));
    for (const std::string& line : std::vector<std::string>{
             "frame rate: 70 per second\n", "frames: " + std::to_string(frames()) + "\n",
             "sample rate: 48000 Hz", "time of day: 12:00:00.00\n",
             "random seed: 3072 (0x00000C00)"})
        EXPECT_NE(summary.find(line), std::string::npos) << line << " in\n" << summary;
}

TEST_F(WholeShow, PicturesChangeWithinAFrameOfTheRowsTheyWaitFor) {
    // The sound starts with frame 0, silent until the music begins. Rows 0..15 of position 0 take
    // 88 ticks (6 and 5 alternately), rows 0..19 110, rows 0..31 176, at 51 ticks a second.
    const auto samples = wavSamples();
    const auto firstSound = std::find_if(samples.begin(), samples.end(), [](auto s) { return s; });
    const std::int64_t musicStart = (firstSound - samples.begin()) / 2;
    ASSERT_LT(musicStart, 2 * kSamplesPerFrame);

    // After the picture appears, the first changes are the eye shutting at row 16, opening at
    // row 20 and the colour banks at row 32. Each is drawn right after the retrace that follows
    // the end of the wait, so the frame of that retrace, which begins within a frame of the row,
    // is the first to show it.
    std::vector<std::int64_t> changes;
    for (std::int64_t k = 2; k < frames() && changes.size() < 3; ++k)
        if (raw_->compare(k * kRecordBytes, kRecordBytes, *raw_, (k - 1) * kRecordBytes,
                          kRecordBytes) != 0)
            changes.push_back(k);
    ASSERT_EQ(changes.size(), 3u);
    const std::int64_t ticks[] = {88, 110, 176};
    for (int i = 0; i < 3; ++i) {
        const std::int64_t rowStart = musicStart + ticks[i] * platform::kSampleRate / 51;
        const std::int64_t lag = changes[i] * platform::kSampleRate / 70 - rowStart;
        constexpr std::int64_t kSlack = 16;  // the wait's poll step, the music's first sample
        EXPECT_GT(lag, -kSlack) << "change " << i << " at frame " << changes[i];
        EXPECT_LE(lag, kSamplesPerFrame + kSlack) << "change " << i << " at frame " << changes[i];
    }
}

TEST_F(WholeShow, VideoDecodesToTheFramesAndTheSound) {
    const std::string video = file("show.mkv");
    const std::string probe = commandOutput(
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,width,height,r_frame_rate,sample_aspect_ratio,nb_read_frames,"
        "sample_rate,channels:format=duration -of default=noprint_wrappers=1 " +
        video);
    for (const std::string& entry : std::vector<std::string>{
             "codec_type=video", "width=320", "height=200", "r_frame_rate=70/1",
             "sample_aspect_ratio=5:6", "nb_read_frames=" + std::to_string(frames()),
             "codec_type=audio", "sample_rate=48000", "channels=2"})
        EXPECT_NE(probe.find(entry + "\n"), std::string::npos) << entry << " in\n" << probe;
    const auto duration = probe.find("duration=");
    ASSERT_NE(duration, std::string::npos);
    EXPECT_NEAR(std::stod(probe.substr(duration + 9)), static_cast<double>(frames()) / 70.0,
                1.0 / 70);

    const std::string sound = commandOutput("ffmpeg -v error -i " + video + " -map 0:a -f s16le -");
    const auto samples = wavSamples();
    ASSERT_EQ(sound.size(), 2 * samples.size());
    EXPECT_EQ(std::memcmp(sound.data(), samples.data(), sound.size()), 0);

    const std::string pictures =
        commandOutput("ffmpeg -v error -i " + video + " -map 0:v -f rawvideo -pix_fmt rgb24 -");
    constexpr std::size_t kRgbBytes = 3 * platform::kScreenBytes;
    ASSERT_EQ(pictures.size(), frames() * kRgbBytes);
    for (std::int64_t k = 0; k < frames(); ++k)
        ASSERT_EQ(pictures.compare(k * kRgbBytes, kRgbBytes, rgbOf(record(*raw_, k))), 0)
            << "frame " << k;
}

TEST_F(WholeShow, StillsShowTheirFramesAndTheSheetASecondEach) {
    for (const std::int64_t frame : {0, 875}) {
        char name[32];
        std::snprintf(name, sizeof name, "still-%05lld.png", static_cast<long long>(frame));
        const std::string rgb =
            commandOutput("ffmpeg -v error -i " + file(name) + " -f rawvideo -pix_fmt rgb24 -");
        EXPECT_EQ(rgb, rgbOf(record(*raw_, frame))) << name;
    }
    const std::string size = commandOutput(
        "ffprobe -v error -show_entries stream=width,height -of csv=p=0 " + file("sheet.png"));
    const std::int64_t thumbnails = (frames() + 69) / 70;
    const std::int64_t rows = (thumbnails + 9) / 10;
    EXPECT_EQ(size, "1666," + std::to_string(6 + rows * 140) + "\n");
}

TEST_F(WholeShow, TheSameOptionsGiveTheSameFiles) {
    support::TempDir again;
    capture::CaptureOptions options;
    options.raw = (again.path() / "show.raw").string();
    options.video = (again.path() / "show.mkv").string();
    options.frameHashes = true;
    const auto result = capture::capture(options);
    ASSERT_TRUE(result.ok) << result.error;
    for (const std::string name : {"show.raw", "show.raw.wav", "show.raw.txt", "show.mkv"})
        EXPECT_TRUE(readFile(again.path() / name) == readFile(file(name))) << name;
    EXPECT_EQ(result.frameHashes, result_->frameHashes);
}

TEST_F(WholeShow, WithoutASoundCardTheShowIsTheSameInSilence) {
    const support::TempDir folder;
    capture::CaptureOptions options;
    options.answers = "n2";
    options.frameLimit = 10 * platform::kRetracesPerSecond;
    options.raw = (folder.path() / "quiet.raw").string();
    options.frameHashes = true;
    const auto quiet = capture::capture(options);
    ASSERT_TRUE(quiet.ok) << quiet.error;
    ASSERT_EQ(quiet.frames, options.frameLimit);
    EXPECT_TRUE(std::equal(quiet.frameHashes.begin(), quiet.frameHashes.end(),
                           result_->frameHashes.begin()));
    EXPECT_EQ(fs::file_size(options.raw), options.frameLimit * kRecordBytes);
    const std::string wav = readFile(options.raw + ".wav");
    ASSERT_EQ(wav.size(), 44u + 10 * platform::kSampleRate * 4);
    EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos);
}

TEST_F(WholeShow, TheTimeOfDayChangesOnlyTheRandomRevealsAndTheDissolve) {
    capture::CaptureOptions options;
    options.timeOfDay = {.hours = 21, .minutes = 34, .seconds = 56, .hundredths = 78};
    options.frameHashes = true;
    const auto other = capture::capture(options);
    ASSERT_TRUE(other.ok) << other.error;
    EXPECT_EQ(other.seed, 0x384E'1522u);
    ASSERT_EQ(other.frameHashes.size(), result_->frameHashes.size());
    // Stretches of differing frames (a few equal frames may fall inside one): the two random
    // reveals of the writer (two lines of 18 frames, then four) and the dissolve, which takes
    // less than a second; every other frame is the same.
    std::vector<std::pair<std::int64_t, std::int64_t>> stretches;
    for (std::int64_t k = 0; k < frames(); ++k) {
        if (other.frameHashes[k] == result_->frameHashes[k])
            continue;
        if (stretches.empty() || k - stretches.back().second > 5)
            stretches.push_back({k, k});
        stretches.back().second = k;
    }
    ASSERT_EQ(stretches.size(), 3u);
    const std::int64_t longest[] = {2 * 18, 4 * 18, 70};
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(stretches[i].second - stretches[i].first + 1, longest[i])
            << "stretch " << i << ": " << stretches[i].first << ".." << stretches[i].second;
}

// The mean difference of two RGB pictures, per byte.
double meanDifference(std::string_view a, std::string_view b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
    return sum / static_cast<double>(a.size());
}

// The video to share, four seconds of it (the eye's blink and the first wipe), beside the raw
// dump of the same frames.
class ShareableVideo : public ::testing::Test {
  protected:
    static constexpr std::int64_t kFrames = 4 * platform::kRetracesPerSecond;

    static void SetUpTestSuite() {
        folder_ = new support::TempDir;
        capture::CaptureOptions options;
        options.frameLimit = kFrames;
        options.raw = mp4().substr(0, mp4().size() - 4) + ".raw";
        options.mp4 = mp4();
        const auto result = capture::capture(options);
        ASSERT_TRUE(result.ok) << result.error;
        raw_ = new std::string(readFile(options.raw));
    }
    static void TearDownTestSuite() {
        delete raw_;
        delete folder_;
    }

    static std::string mp4() { return (folder_->path() / "show.mp4").string(); }
    // The video's pictures at 320 x 200, as RGB.
    static std::string pictures(const std::string& decoding) {
        return commandOutput("ffmpeg -v error -i " + mp4() + " -vf scale=320:200:flags=neighbor" +
                             decoding + ",format=rgb24 -f rawvideo -pix_fmt rgb24 -");
    }

    static support::TempDir* folder_;
    static std::string* raw_;
};

support::TempDir* ShareableVideo::folder_ = nullptr;
std::string* ShareableVideo::raw_ = nullptr;

// H.264 high profile, 1600 x 1200, 60 fps, AAC, its index first. Each 1/60 s frame shows the
// latest scanout begun at its start (compared within the error of YUV).
TEST_F(ShareableVideo, ShowsTheLatestFrameAtEachSixtiethOfASecond) {
    const std::int64_t ticks = 4 * 60;
    const std::string probe = commandOutput(
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_name,profile,pix_fmt,width,height,r_frame_rate,nb_read_frames,sample_rate,"
        "channels,bit_rate -of default=noprint_wrappers=1 " +
        mp4());
    for (const std::string& entry : std::vector<std::string>{
             "codec_name=h264", "profile=High", "pix_fmt=yuv420p", "width=1600", "height=1200",
             "r_frame_rate=60/1", "nb_read_frames=" + std::to_string(ticks), "codec_name=aac",
             "sample_rate=48000", "channels=2"})
        EXPECT_NE(probe.find(entry + "\n"), std::string::npos) << entry << " in\n" << probe;
    const auto audioRate = probe.rfind("bit_rate=");
    ASSERT_NE(audioRate, std::string::npos);
    EXPECT_GE(std::stol(probe.substr(audioRate + 9)), 192'000) << probe;
    const std::string file = readFile(mp4());
    EXPECT_LT(file.find("moov"), file.find("mdat")) << "the index is not first";

    std::vector<std::string> expected;
    for (std::int64_t frame = 0; frame < kFrames; ++frame)
        expected.push_back(rgbOf(record(*raw_, frame)));
    const std::string shown = pictures(":in_color_matrix=bt709:in_range=tv");
    constexpr std::size_t kRgbBytes = 3 * platform::kScreenBytes;
    ASSERT_EQ(shown.size(), ticks * kRgbBytes);
    for (std::int64_t tick = 0; tick < ticks; ++tick) {
        const std::string_view picture(shown.data() + tick * kRgbBytes, kRgbBytes);
        const std::int64_t latest = tick * 70 / 60;
        const double error = meanDifference(picture, expected[latest]);
        EXPECT_LT(error, 2.5) << "tick " << tick;  // YUV at limited range: about 1.8
        for (const std::int64_t other : {latest - 1, latest + 1}) {
            if (other < 0 || other >= kFrames || expected[other] == expected[latest])
                continue;
            EXPECT_GT(meanDifference(picture, expected[other]), error) << "tick " << tick;
        }
    }
}

// The largest difference, over the flat areas of a picture (where every pixel within 3 of a
// pixel has its colour index), between what a decoder shows and the scanout's colours.
int flatAreaError(const Scanout& scanout, std::string_view shown, std::int64_t& flatPixels) {
    constexpr int kRadius = 3;
    const auto index = [&](int x, int y) { return scanout.pixels[y * platform::kScreenWidth + x]; };
    const std::string expected = rgbOf(scanout);
    int worst = 0;
    flatPixels = 0;
    for (int y = kRadius; y < platform::kScreenHeight - kRadius; ++y)
        for (int x = kRadius; x < platform::kScreenWidth - kRadius; ++x) {
            bool flat = true;
            for (int dy = -kRadius; dy <= kRadius && flat; ++dy)
                for (int dx = -kRadius; dx <= kRadius && flat; ++dx)
                    flat = index(x + dx, y + dy) == index(x, y);
            if (!flat)
                continue;
            ++flatPixels;
            for (int c = 0; c < 3; ++c) {
                const std::size_t at = 3 * (std::size_t(y) * platform::kScreenWidth + x) + c;
                worst = std::max(worst, std::abs(static_cast<unsigned char>(shown[at]) -
                                                 static_cast<unsigned char>(expected[at])));
            }
        }
    return worst;
}

// Decoded as a browser decodes it (the matrix and range its tags name, BT.709 and limited range
// where they name none), a held picture shows the scanout's colours in its flat areas, within 4
// levels of 255; the stream names all four of its colour properties.
TEST_F(ShareableVideo, HeldPicturesDecodeToTheScanoutColours) {
    const std::string tags = commandOutput(
        "ffprobe -v error -select_streams v:0 -show_entries "
        "stream=color_space,color_range,color_primaries,color_transfer -of "
        "default=noprint_wrappers=1 " +
        mp4());
    for (const char* entry :
         {"color_space=bt709", "color_range=tv", "color_primaries=bt709", "color_transfer=bt709"})
        EXPECT_NE(tags.find(std::string(entry) + "\n"), std::string::npos) << entry << " in\n"
                                                                           << tags;
    const auto tag = [&](const std::string& name, const std::string& untagged) {
        const auto at = tags.find(name + "=");
        if (at == std::string::npos)
            return untagged;
        const auto start = at + name.size() + 1;
        const std::string value = tags.substr(start, tags.find('\n', start) - start);
        return value == "unknown" ? untagged : value;
    };
    const std::string shown = pictures(":in_color_matrix=" + tag("color_space", "bt709") +
                                       ":in_range=" + tag("color_range", "tv"));
    constexpr std::size_t kRgbBytes = 3 * platform::kScreenBytes;
    for (const std::int64_t tick : {30, 60, 90}) {  // the title, held before the eye blinks
        const std::int64_t frame = tick * 70 / 60;
        ASSERT_EQ(hashScanout(record(*raw_, frame)), hashScanout(record(*raw_, frame + 1)));
        ASSERT_GE(shown.size(), (tick + 1) * kRgbBytes);
        std::int64_t flatPixels = 0;
        const int error =
            flatAreaError(record(*raw_, frame),
                          std::string_view(shown).substr(tick * kRgbBytes, kRgbBytes), flatPixels);
        EXPECT_GT(flatPixels, 20'000) << "tick " << tick;
        EXPECT_LE(error, 4) << "tick " << tick;
    }
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A shell script standing in for ffmpeg.
std::string fakeEncoder(const fs::path& folder, const std::string& body) {
    const fs::path script = folder / "fake-ffmpeg";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
}

// TMPDIR for one test, put back afterwards.
class TemporaryFolderSetting {
  public:
    explicit TemporaryFolderSetting(const std::string& value) {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    ~TemporaryFolderSetting() {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

  private:
    std::optional<std::string> old_;
};

// A capture that cannot be completed says why and leaves nothing behind but what was there: no
// part file, nothing in the temporary folder. Outputs that collide are found before the show.
TEST(CaptureFailure, SaysWhyAndLeavesNothingBehind) {
    using Ask = std::function<void(capture::CaptureOptions&, const std::string&)>;
    struct Case {
        const char* name;
        Ask ask;
        std::string says;
    };
    const Case cases[] = {
        {"an output in a missing folder",
         [](auto& o, const auto& dir) { o.raw = dir + "/missing/show.raw"; }, "cannot write "},
        {"no ffmpeg for a video",
         [](auto& o, const auto& dir) {
             o.raw = dir + "/show.raw";
             o.video = dir + "/show.mkv";
             o.ffmpeg = "/nonexistent/ffmpeg";
         },
         "cannot find /nonexistent/ffmpeg"},
        {"an encoder that fails",
         [](auto& o, const auto& dir) {
             o.raw = dir + "/show.raw";
             o.video = dir + "/show.mkv";
             o.ffmpeg = "/bin/false";
         },
         "/bin/false"},
        {"the shared video's encoders that fail",
         [](auto& o, const auto& dir) {
             o.mp4 = dir + "/show.mp4";
             o.ffmpeg = "/bin/false";
         },
         "/bin/false"},
        {"an encoder that reads everything and writes nothing",
         [](auto& o, const auto& dir) {
             o.video = dir + "/show.mkv";
             o.ffmpeg = fakeEncoder(dir, "cat >/dev/null");
         },
         "wrote nothing into "},
        {"a still past the end",
         [](auto& o, const auto& dir) {
             o.raw = dir + "/show.raw";
             o.stillPrefix = dir + "/still";
             o.stills = {3, 35};
         },
         "no frame 35 for a still: the show has 35 frames"},
        {"a dialog that ends the intro",
         [](auto& o, const auto& dir) {
             o.answers = "q";
             o.sheet = dir + "/sheet.png";
         },
         "exit code 1 after 0 frames"},
        {"Ctrl-C at the question, the break key",
         [](auto& o, const auto& dir) {
             o.answers = "\x03";
             o.sheet = dir + "/sheet.png";
         },
         "(Y/N)^C\""},
        {"the sheet on the raw dump's sound",
         [](auto& o, const auto& dir) {
             o.raw = dir + "/a";
             o.sheet = dir + "/a.wav";
         },
         "two outputs name the same file: "},
        {"two videos in one file",
         [](auto& o, const auto& dir) {
             o.video = dir + "/a.mkv";
             o.mp4 = dir + "/sub/../a.mkv";
         },
         "two outputs name the same file: "},
        {"the sheet on a still",
         [](auto& o, const auto& dir) {
             o.stills = {3};
             o.stillPrefix = dir + "/still";
             o.sheet = dir + "/still-00003.png";
         },
         "two outputs name the same file: "},
        {"a folder where the raw dump's sound goes",
         [](auto& o, const auto& dir) {
             fs::create_directory(dir + "/r.wav");
             o.raw = dir + "/r";
         },
         "r.wav: it is a folder"},
        {"a device",
         [](auto& o, const auto& dir) {
             o.raw = dir + "/show.raw";
             o.sheet = "/dev/null";
         },
         "/dev/null: it is not a regular file"},
        {"a FIFO",
         [](auto& o, const auto& dir) {
             ::mkfifo((dir + "/fifo").c_str(), 0600);
             o.sheet = dir + "/fifo";
         },
         "fifo: it is not a regular file"},
        {"a link to a device",
         [](auto& o, const auto& dir) {
             fs::create_symlink("/dev/null", dir + "/null");
             o.sheet = dir + "/null";
         },
         "null: it is not a regular file"},
        {"standard output", [](auto& o, const auto&) { o.sheet = "/dev/stdout"; },
         "/dev/stdout: it leads to an open descriptor"},
        {"a link to an open descriptor",
         [](auto& o, const auto& dir) {
             fs::create_symlink("/proc/self/fd/0", dir + "/input");
             o.sheet = dir + "/input";
         },
         "input: it leads to an open descriptor"},
        {"an open descriptor by its number",
         [](auto& o, const auto&) { o.raw = "/proc/self/fd/1"; },
         "/proc/self/fd/1: it leads to an open descriptor"},
        {"a descriptor in a linked folder",
         [](auto& o, const auto& dir) {
             fs::create_directory_symlink("/proc/self/fd", dir + "/fds");
             o.sheet = dir + "/fds/2";
         },
         "fds/2: it leads to an open descriptor"},
        {"an empty encoder name",
         [](auto& o, const auto& dir) {
             o.video = dir + "/show.mkv";
             o.ffmpeg = "";
         },
         "cannot find "},
        {"a missing temporary folder",
         [](auto& o, const auto& dir) {
             o.raw = dir + "/show.raw";
             ::setenv("TMPDIR", (dir + "/gone").c_str(), 1);
         },
         "/gone (the temporary folder, TMPDIR): No such file or directory"},
    };
    for (const auto& c : cases) {
        const support::TempDir folder;
        const support::TempDir temporary;
        fs::create_directory(folder.path() / "sub");
        const TemporaryFolderSetting setting(temporary.path().string());
        capture::CaptureOptions options;
        options.frameLimit = 35;
        c.ask(options, folder.path().string());
        const auto before = namesIn(folder.path());
        const auto result = capture::capture(options);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.name << ": " << result.error;
        EXPECT_EQ(namesIn(folder.path()), before) << c.name;
        EXPECT_TRUE(temporary.empty()) << c.name;
    }
}

// A planted link never redirects what the capture writes: not at a part name it might use,
// not at the output's own name (the link is replaced, its target untouched).
TEST(CaptureFailure, LinksAreNeverFollowed) {
    const support::TempDir folder;
    const fs::path victim = folder.path() / "victim";
    std::ofstream(victim) << "keep";
    for (const char* name : {"show.raw.part", "show.raw", "show.raw.wav.part", "show.raw.txt"})
        fs::create_symlink(victim, folder.path() / name);
    capture::CaptureOptions options;
    options.frameLimit = 35;
    options.raw = (folder.path() / "show.raw").string();
    const auto result = capture::capture(options);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(readFile(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "show.raw.part"));
    for (const char* name : {"show.raw", "show.raw.wav", "show.raw.txt"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / name))) << name;
    EXPECT_EQ(fs::file_size(folder.path() / "show.raw"), 35 * kRecordBytes);
}

// SIGINT, SIGTERM, SIGHUP or SIGQUIT during a capture stop it: every part file and the temporary
// folder are removed, and the result names the signal (the tool exits with 128 + it).
TEST(CaptureFailure, ASignalStopsTheCaptureAndRemovesEverything) {
    for (const auto& [signal, name] :
         {std::pair{SIGINT, "INT"}, {SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGQUIT, "QUIT"}}) {
        const support::TempDir folder;
        const support::TempDir temporary;
        const TemporaryFolderSetting setting(temporary.path().string());
        capture::CaptureOptions options;
        options.frameLimit = 700;
        options.raw = (folder.path() / "show.raw").string();
        options.video = (folder.path() / "show.mkv").string();
        // The encoder's start is the moment: the show is under way, its frames fill the pipe.
        options.ffmpeg = fakeEncoder(
            temporary.path(), std::string("kill -s ") + name + " $PPID; exec cat >/dev/null");
        const auto result = capture::capture(options);
        fs::remove(options.ffmpeg);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_EQ(result.signal, signal) << name;
        EXPECT_NE(result.error.find("interrupted"), std::string::npos) << result.error;
        EXPECT_TRUE(folder.empty()) << name;
        EXPECT_TRUE(temporary.empty()) << name;
    }
}

// The process ids a stand-in encoder wrote into `file`, one a line, that are still running (a
// process that has ended but is not yet reaped by its new parent counts as gone).
std::vector<int> stillRunning(const fs::path& file) {
    std::vector<int> running;
    std::ifstream in(file);
    for (int pid; in >> pid;) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const auto alive = [pid] {
            const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
            const auto state = stat.rfind(')');
            return state != std::string::npos && stat.substr(state, 3) != ") Z";
        };
        while (alive() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (alive())
            running.push_back(pid);
    }
    return running;
}

// An encoder that stops (SIGSTOP) and ignores SIGTERM does not hold the capture: once
// interrupted, it ends within a few seconds, every child gone, what the encoder itself started
// too, and everything removed. The signal may come before the encoder stops, or a second after,
// while the frames wait for it: every encoder of the shared video stopped, the capture then
// waits for them to take the frames queued, and they end together.
TEST(CaptureFailure, AStoppedEncoderDoesNotHoldAnInterruptedCapture) {
    using Ask = std::function<void(capture::CaptureOptions&, const fs::path&)>;
    const Ask video = [](auto& o, const auto& dir) { o.video = (dir / "show.mkv").string(); };
    const Ask mp4 = [](auto& o, const auto& dir) { o.mp4 = (dir / "show.mp4").string(); };
    const std::string stopLater =
        "sleep 60 & echo $! >>\"$(dirname \"$0\")/children\"; trap '' TERM; "
        "(sleep 1; kill -s INT $PPID) & kill -s STOP $$; exec sleep 60";
    const struct {
        const char* name;
        Ask ask;
        std::string body;
    } cases[] = {
        {"the lossless video, interrupted at once", video,
         "trap '' TERM; kill -s INT $PPID; kill -s STOP $$; exec sleep 60"},
        {"the lossless video, interrupted while stopped", video, stopLater},
        {"the shared video, interrupted while stopped", mp4, stopLater},
    };
    for (const auto& c : cases) {
        const support::TempDir folder;
        const support::TempDir temporary;
        const support::TempDir helper;
        const TemporaryFolderSetting setting(temporary.path().string());
        capture::CaptureOptions options;
        options.frameLimit = 700;
        c.ask(options, folder.path());
        options.ffmpeg = fakeEncoder(helper.path(), c.body);
        const auto start = std::chrono::steady_clock::now();
        const auto result = capture::capture(options);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.signal, SIGINT) << c.name << ": " << result.error;
        EXPECT_LT(took, std::chrono::seconds(10)) << c.name;  // the encoders' 2 s, at once
        EXPECT_TRUE(folder.empty()) << c.name;
        EXPECT_TRUE(temporary.empty()) << c.name;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << c.name << ": a child is left";
        EXPECT_EQ(stillRunning(helper.path() / "children"), std::vector<int>{})
            << c.name << ": what an encoder started is left";
    }
}

// A limit set for the process (ulimit) that the capture meets is named in its message, and the
// capture still removes everything it made: a file grown past the limit on a file's size is a
// failed write, not a kill (SIGXFSZ); too few open files is found before the show.
TEST(CaptureFailure, ALimitOfTheProcessIsNamedAndLeavesNothingBehind) {
    using Ask = std::function<void(capture::CaptureOptions&, const fs::path&)>;
    const struct {
        const char* name;
        int resource;
        rlim_t limit;
        Ask ask;
        const char* says;
    } cases[] = {
        {"the raw dump past the file size", RLIMIT_FSIZE, 512 * 1024,
         [](auto& o, const auto& dir) { o.raw = (dir / "show.raw").string(); },
         "File too large (larger than the limit on a file's size, ulimit -f)"},
        {"the lossless video past the file size", RLIMIT_FSIZE, 512 * 1024,
         [](auto& o, const auto& dir) { o.video = (dir / "show.mkv").string(); }, "File too large"},
        {"the shared video past the file size", RLIMIT_FSIZE, 512 * 1024,
         [](auto& o, const auto& dir) { o.mp4 = (dir / "show.mp4").string(); }, "File too large"},
        {"too few open files", RLIMIT_NOFILE, 8,
         [](auto& o, const auto& dir) { o.raw = (dir / "show.raw").string(); },
         "the limit on open files (ulimit -n) is 8, and this capture needs "},
    };
    for (const auto& c : cases) {
        const support::TempDir folder;
        const support::TempDir temporary;
        const TemporaryFolderSetting setting(temporary.path().string());
        capture::CaptureOptions options;
        options.frameLimit = 700;
        c.ask(options, folder.path());
        struct rlimit before {};
        ::getrlimit(c.resource, &before);
        struct rlimit limited = before;
        limited.rlim_cur = c.limit;
        ASSERT_EQ(::setrlimit(c.resource, &limited), 0) << c.name;
        const auto result = capture::capture(options);
        ::setrlimit(c.resource, &before);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.name << ": " << result.error;
        EXPECT_TRUE(folder.empty()) << c.name;
        EXPECT_TRUE(temporary.empty()) << c.name;
    }
}

// Something renamed over a part file during the capture (a link, a FIFO, a hard link to another
// file) never gets the output's name: the part names are checked against the files the capture
// wrote, the capture fails, and what was planted stays where it was, its target untouched.
TEST(CaptureFailure, WhatTakesAPartsPlaceNeverGetsTheOutputsName) {
    const struct {
        const char* name;
        const char* plant;  // makes "$p.new" from the victim "$v"
    } cases[] = {
        {"a link", "ln -s \"$v\" \"$p.new\""},
        {"a FIFO", "mkfifo \"$p.new\""},
        {"a hard link", "ln \"$v\" \"$p.new\""},
    };
    for (const auto& c : cases) {
        const support::TempDir folder;
        const support::TempDir helper;
        const fs::path victim = helper.path() / "victim";
        std::ofstream(victim) << "keep";
        capture::CaptureOptions options;
        options.frameLimit = 35;
        options.raw = (folder.path() / "show.raw").string();
        options.video = (folder.path() / "show.mkv").string();
        // At the encoder's start, every part is there (the raw dump's three and the video's).
        options.ffmpeg =
            fakeEncoder(helper.path(), "v=" + victim.string() + "; for p in " +
                                           folder.path().string() + "/*.part; do " + c.plant +
                                           "; mv -f \"$p.new\" \"$p\"; "
                                           "done; exec ffmpeg \"$@\"");
        const auto result = capture::capture(options);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_NE(result.error.find("took the place of its part file"), std::string::npos)
            << c.name << ": " << result.error;
        EXPECT_EQ(readFile(victim), "keep") << c.name;
        const auto names = namesIn(folder.path());
        EXPECT_EQ(names.size(), 4u) << c.name;  // the planted parts, and nothing more
        for (const auto& name : names)
            EXPECT_TRUE(name.ends_with(".part")) << c.name << ": " << name;
    }
}

// A capture killed outright (SIGKILL) leaves its parts and its scratch folder; the next capture
// in the same temporary folder removes them, whatever it writes itself.
TEST(CaptureFailure, TheNextCaptureClearsWhatAKilledOneLeft) {
    const support::TempDir folder;
    const support::TempDir temporary;
    const support::TempDir helper;
    const TemporaryFolderSetting setting(temporary.path().string());
    capture::CaptureOptions options;
    options.frameLimit = 700;
    options.raw = (folder.path() / "show.raw").string();
    options.video = (folder.path() / "show.mkv").string();
    options.ffmpeg = fakeEncoder(helper.path(), "kill -s KILL $PPID; exec cat >/dev/null");
    const pid_t killed = ::fork();
    if (killed == 0) {
        capture::capture(options);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(namesIn(folder.path()).size(), 4u);  // the parts
    ASSERT_FALSE(temporary.empty());

    capture::CaptureOptions next;
    next.frameLimit = 35;
    next.sheet = (folder.path() / "sheet.png").string();
    const auto result = capture::capture(next);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"sheet.png"});
    EXPECT_TRUE(temporary.empty());
}

// The progress line a capture leaves last shows the frames it recorded, also when it fails
// after the show.
TEST(CaptureFailure, TheLastProgressLineShowsTheFramesRecorded) {
    const support::TempDir folder;
    capture::CaptureOptions options;
    options.frameLimit = 35;
    options.progress = true;
    options.stills = {40};  // past the end: the capture fails once the show is over
    options.stillPrefix = (folder.path() / "still").string();
    const fs::path log = folder.path() / "stderr";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    const auto result = capture::capture(options);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ASSERT_FALSE(result.ok);
    std::string shown = readFile(log);
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    const std::string last = shown.substr(shown.find_last_of("\r\n") + 1);
    EXPECT_TRUE(last.starts_with("intro-capture: frame 35 of ~35, ")) << last;
}

// An encoder may read its two inputs (the frames on descriptor 0, the sound on 4) in any order:
// stand-ins that take them in another order than the capture writes them, then hand what they
// took to ffmpeg, are fed both and make the same file as ffmpeg itself. A stand-in that waits a
// minute for more gives up, so a capture that holds it up fails instead of hanging.
TEST(CaptureFailure, AnEncoderMayReadItsInputsInAnyOrder) {
    const std::string take =
        "d=$(dirname \"$0\"); take() {\n"
        "  timeout 60 \"$@\" || { echo 'waited a minute for more' >&2; exit 1; }\n"
        "}\n";
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"all of the sound first",
         take + "take cat <&4 >\"$d/sound\"; exec ffmpeg \"$@\" 4<\"$d/sound\""},
        {"half a MiB of each in turn, the frames first",
         take + "size() { cat \"$d/sound\" \"$d/frames\" | wc -c; }\n"
                "chunk() { take dd bs=64K count=8 iflag=fullblock status=none >>\"$d/$1\"; }\n"
                ": >\"$d/sound\"; : >\"$d/frames\"; before=-1\n"
                "while [ \"$(size)\" != \"$before\" ]; do\n"
                "  before=$(size); chunk frames; chunk sound <&4\n"
                "done\n"
                "exec ffmpeg \"$@\" <\"$d/frames\" 4<\"$d/sound\""},
    };
    const support::TempDir folder;
    capture::CaptureOptions options;
    options.frameLimit = 700;
    options.video = (folder.path() / "ffmpeg.mkv").string();
    const auto direct = capture::capture(options);
    ASSERT_TRUE(direct.ok) << direct.error;
    for (const auto& c : cases) {
        const support::TempDir helper;
        options.video = (folder.path() / "stand-in.mkv").string();
        options.ffmpeg = fakeEncoder(helper.path(), c.body);
        const auto result = capture::capture(options);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.error;
        EXPECT_TRUE(readFile(options.video) == readFile(folder.path() / "ffmpeg.mkv")) << c.name;
    }
}

// Names that a helper could read as an option, or that leave no room for a part suffix, are
// written like any other.
TEST(CaptureFailure, NamesThatHelpersMightMisreadAreWritten) {
    const support::TempDir folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    capture::CaptureOptions options;
    options.frameLimit = 35;
    options.video = "-v.mkv";
    options.sheet = std::string(NAME_MAX - 4, 's') + ".png";  // the longest name there is
    const auto result = capture::capture(options);
    fs::current_path(before);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"-v.mkv", options.sheet}));
}

TEST(CaptureFailure, WithoutFfmpegTheOtherOutputsStillWork) {
    const support::TempDir folder;
    capture::CaptureOptions options;
    options.ffmpeg = "/nonexistent/ffmpeg";
    options.frameLimit = 35;
    options.raw = (folder.path() / "show.raw").string();
    options.sheet = (folder.path() / "sheet.png").string();
    options.stills = {7};
    options.stillPrefix = (folder.path() / "still").string();
    const auto result = capture::capture(options);
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"sheet.png", "show.raw", "show.raw.txt",
                                               "show.raw.wav", "still-00007.png"}));
}

// A short capture, its files read as a player reads them, with nothing known of how the capture
// makes them.
class ShortCapture : public ::testing::Test {
  protected:
    // A little over eleven seconds: twelve thumbnails, several of them taken where the picture
    // changes from frame to frame; a count of frames whose sound is not a whole number of samples.
    static constexpr std::int64_t kFrames = 11 * platform::kRetracesPerSecond + 1;

    static void SetUpTestSuite() {
        folder_ = new support::TempDir;
        capture::CaptureOptions options;
        options.frameLimit = kFrames;
        options.raw = file("show.raw");
        options.sheet = file("sheet.png");
        result_ = new capture::CaptureResult(capture::capture(options));
    }
    static void TearDownTestSuite() {
        delete result_;
        delete folder_;
    }
    void SetUp() override { ASSERT_TRUE(result_->ok) << result_->error; }

    static std::string file(const std::string& name) { return (folder_->path() / name).string(); }

    static support::TempDir* folder_;
    static capture::CaptureResult* result_;
};

support::TempDir* ShortCapture::folder_ = nullptr;
capture::CaptureResult* ShortCapture::result_ = nullptr;

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The WAV's header says what it holds (16-bit PCM stereo at 48 kHz), and its sizes are those of
// the file; the sound runs to the end of the last frame, sample k x 48000 / 70 rounded up.
TEST_F(ShortCapture, TheWavHoldsTheSoundOfEveryFrameAndSaysSo) {
    const std::string wav = readFile(file("show.raw.wav"));
    ASSERT_GE(wav.size(), 44u);
    const std::int64_t samples = (kFrames * platform::kSampleRate + 69) / 70;
    EXPECT_EQ(result_->samples, samples);
    EXPECT_EQ(static_cast<std::int64_t>(wav.size()), 44 + 4 * samples);
    const struct {
        std::size_t at;
        int size;
        std::uint32_t value;
        const char* field;
    } fields[] = {
        {4, 4, static_cast<std::uint32_t>(wav.size() - 8), "RIFF size"},
        {16, 4, 16, "fmt size"},
        {20, 2, 1, "PCM"},
        {22, 2, 2, "channels"},
        {24, 4, 48000, "sample rate"},
        {28, 4, 48000 * 4, "bytes a second"},
        {32, 2, 4, "bytes a sample frame"},
        {34, 2, 16, "bits"},
        {40, 4, static_cast<std::uint32_t>(wav.size() - 44), "data size"},
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.substr(36, 4), "data");
    for (const auto& f : fields)
        EXPECT_EQ(littleEndian(wav, f.at, f.size), f.value) << f.field;
}

// One thumbnail a second: thumbnail s is frame 70 s, shrunk by taking the nearest pixel, and
// labelled M:SS. The labels are read by their glyphs alone: each digit is drawn alike wherever it
// stands, so the label of second s has a minutes digit and a tens digit like its units digit
// exactly where s's digits are alike.
TEST_F(ShortCapture, TheSheetShowsEachSecondsFrameUnderItsTime) {
    constexpr int kWidth = 1666;
    constexpr int kThumbnails = 12;
    constexpr int kCellWidth = 166;
    constexpr int kCellHeight = 140;
    constexpr int kGap = 6;
    const std::string raw = readFile(file("show.raw"));
    const std::string sheet =
        commandOutput("ffmpeg -v error -i " + file("sheet.png") + " -f rawvideo -pix_fmt rgb24 -");
    ASSERT_EQ(sheet.size(), 3u * kWidth * (kGap + 2 * kCellHeight));
    const auto pixel = [&](int x, int y) {
        return sheet.substr(3 * (std::size_t(y) * kWidth + x), 3);
    };
    const auto left = [](int s) { return kGap + (s % 10) * kCellWidth; };
    const auto top = [](int s) { return kGap + (s / 10) * kCellHeight; };

    for (int s = 0; s < kThumbnails; ++s) {
        const std::string frame = rgbOf(record(raw, 70 * s));
        std::int64_t wrong = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                const std::size_t at = 3 * (std::size_t(y * 200 / 120) * 320 + x * 2);
                wrong += pixel(left(s) + x, top(s) + y) != frame.substr(at, 3);
            }
        EXPECT_EQ(wrong, 0) << "thumbnail " << s;
    }

    // The glyph of the label's character `c` under thumbnail s: 6 x 10 pixels, 8 apart.
    const auto glyph = [&](int s, int c) {
        std::string g;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x)
                g += pixel(left(s) + 8 * c + x, top(s) + 123 + y);
        return g;
    };
    for (int s = 0; s < kThumbnails; ++s) {
        const std::string minutes = glyph(s, 0);
        const std::string tens = glyph(s, 2);
        const std::string units = glyph(s, 3);
        EXPECT_EQ(minutes, glyph(0, 0)) << s;
        EXPECT_NE(minutes, glyph(s, 1)) << s << ": a colon";
        EXPECT_EQ(tens == minutes, s < 10) << "second " << s;
        EXPECT_EQ(units == minutes, s % 10 == 0) << "second " << s;
        for (int other = 0; other < s; ++other)
            EXPECT_EQ(units == glyph(other, 3), s % 10 == other % 10) << s << " and " << other;
    }
    EXPECT_EQ(glyph(10, 2), glyph(1, 3)) << "the 1 of 10 s";
}

}  // namespace
