#include "capture/options.h"

#include <getopt.h>

#include <charconv>
#include <limits>
#include <vector>

#include "platform/time_of_day.h"

namespace capture {
namespace {

// A frame far beyond every show: what a larger number means too.
constexpr std::int64_t kBeyondEveryShow = std::numeric_limits<std::int64_t>::max();

// A whole number of exactly the digits in `text`; one past `max` (however many digits it has)
// is `max`.
std::optional<std::int64_t> parseNumber(std::string_view text, std::int64_t max) {
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
    if (!digits)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} ? std::min(value, max) : max;
}

// Seconds with an optional decimal fraction, as the frame shown at that moment.
std::optional<std::int64_t> parseSeconds(std::string_view text) {
    constexpr std::int64_t kMaxSeconds = 1'000'000;  // far beyond every show
    const auto point = text.find('.');
    const auto whole = parseNumber(text.substr(0, point), kMaxSeconds);
    if (!whole)
        return std::nullopt;
    if (point == std::string_view::npos)
        return *whole * platform::kRetracesPerSecond;
    const auto fractionDigits = text.substr(point + 1);
    if (fractionDigits.size() > 9)
        return std::nullopt;
    const auto fraction = parseNumber(fractionDigits, std::numeric_limits<std::int32_t>::max());
    if (!fraction)
        return std::nullopt;
    std::int64_t scale = 1;
    for (std::size_t digit = 0; digit < fractionDigits.size(); ++digit)
        scale *= 10;
    return (*whole * scale + *fraction) * platform::kRetracesPerSecond / scale;
}

enum class Option {
    Help,
    Version,
    Video,
    Mp4,
    Raw,
    Sheet,
    Still,
    StillPrefix,
    Frames,
    Answers,
    Time,
    Ffmpeg
};

constexpr int kFirstOption = 256;  // getopt's values of the long options, past every character

const option kOptions[] = {
    {"help", no_argument, nullptr, kFirstOption + int(Option::Help)},
    {"version", no_argument, nullptr, kFirstOption + int(Option::Version)},
    {"video", required_argument, nullptr, kFirstOption + int(Option::Video)},
    {"mp4", required_argument, nullptr, kFirstOption + int(Option::Mp4)},
    {"raw", required_argument, nullptr, kFirstOption + int(Option::Raw)},
    {"sheet", required_argument, nullptr, kFirstOption + int(Option::Sheet)},
    {"still", required_argument, nullptr, kFirstOption + int(Option::Still)},
    {"still-prefix", required_argument, nullptr, kFirstOption + int(Option::StillPrefix)},
    {"frames", required_argument, nullptr, kFirstOption + int(Option::Frames)},
    {"answers", required_argument, nullptr, kFirstOption + int(Option::Answers)},
    {"time", required_argument, nullptr, kFirstOption + int(Option::Time)},
    {"ffmpeg", required_argument, nullptr, kFirstOption + int(Option::Ffmpeg)},
    {nullptr, 0, nullptr, 0},
};

std::string optionName(int value) {
    if (value == 'h')
        return "-h";
    return std::string("--") + kOptions[value - kFirstOption].name;
}

// Applies one option and its value; the reason when the value is not understood.
std::optional<std::string> applyOption(Option which, std::string_view value, CommandLine& line) {
    CaptureOptions& options = line.options;
    const auto invalid = [&](std::string_view what) {
        return "bad " + std::string(what) + " for " +
               optionName(kFirstOption + static_cast<int>(which)) + ": \"" + std::string(value) +
               "\"";
    };
    const bool namesAFile = which != Option::Help && which != Option::Version &&
                            which != Option::Answers && which != Option::Time &&
                            which != Option::Still && which != Option::Frames;
    if (namesAFile && value.empty())
        return invalid("name (it is empty)");
    switch (which) {
        case Option::Help:
            line.help = true;
            break;
        case Option::Version:
            line.version = true;
            break;
        case Option::Video:
            options.video = value;
            break;
        case Option::Mp4:
            options.mp4 = value;
            break;
        case Option::Raw:
            options.raw = value;
            break;
        case Option::Sheet:
            options.sheet = value;
            break;
        case Option::StillPrefix:
            options.stillPrefix = value;
            break;
        case Option::Ffmpeg:
            options.ffmpeg = value;
            break;
        case Option::Answers:
            if (value.empty())
                return invalid("keys");
            options.answers = value;
            break;
        case Option::Time: {
            const auto time = platform::parseTimeOfDay(value);
            if (!time)
                return invalid("time of day (HH:MM:SS.hh)");
            options.timeOfDay = *time;
            break;
        }
        case Option::Still:
        case Option::Frames: {
            const auto frame = parseFrame(value);
            if (!frame || (which == Option::Frames && *frame == 0))
                return invalid("frame (N or seconds such as 12.5s)");
            if (which == Option::Still)
                options.stills.push_back(*frame);
            else
                options.frameLimit = *frame;
            break;
        }
    }
    return std::nullopt;
}

// What getopt found wrong with the option just read.
std::string getoptError(int result, const std::vector<char*>& argv) {
    if (result == ':')
        return optionName(optopt) + " needs a value";
    return "unknown option " + std::string(argv[static_cast<std::size_t>(optind) - 1]);
}

}  // namespace

std::optional<std::int64_t> parseFrame(std::string_view text) {
    if (!text.empty() && text.back() == 's')
        return parseSeconds(text.substr(0, text.size() - 1));
    return parseNumber(text, kBeyondEveryShow);
}

CommandLine parseCommandLine(std::span<const std::string_view> args) {
    std::vector<std::string> words{"intro-capture"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    CommandLine line;
    optind = 0;  // a fresh scan, however often this is called
    opterr = 0;  // the messages are ours
    for (int result; (result = getopt_long(argc, argv.data(), "+:h", kOptions, nullptr)) != -1;) {
        if (result == ':' || result == '?') {
            line.error = getoptError(result, argv);
            return line;
        }
        const Option which =
            result == 'h' ? Option::Help : static_cast<Option>(result - kFirstOption);
        if (auto error = applyOption(which, optarg ? optarg : "", line)) {
            line.error = *error;
            return line;
        }
    }
    if (optind < argc) {
        line.error = "unexpected argument " + std::string(argv[static_cast<std::size_t>(optind)]);
        return line;
    }
    if (!line.help && !line.version && !line.options.writesAnything())
        line.error =
            "nothing to write: give at least one of --video, --mp4, --raw, --still, --sheet";
    return line;
}

std::string usage() {
    return R"(usage: intro-capture [options]
Runs the intro headless, frame by frame, and records its show with its music.

Outputs (at least one):
  --video FILE.mkv        every frame, 320 x 200 at 70 fps, lossless (PNG frames, shown at
                          4:3), FLAC sound
  --mp4 FILE.mp4          the version to share: H.264 at 1600 x 1200 (each pixel 5 x 6) and
                          60 fps (the frame a 60 Hz monitor shows), AAC sound
  --raw FILE              per frame 64,000 pixel bytes then 768 colour values (0..63);
                          the sound in FILE.wav (16-bit stereo, 48 kHz), a summary in FILE.txt
  --still N|Ts            a PNG of frame N, or of the frame shown T seconds in (repeatable)
  --still-prefix PREFIX   stills are written as PREFIX-NNNNN.png (default "still")
  --sheet FILE.png        a contact sheet: one thumbnail a second, labelled with the time

The run:
  --answers KEYS          the keys typed at the start-up dialog (default "y", with
                          ULTRASND=220); e.g. "n2" runs the show without sound
  --time HH:MM:SS.hh      the time of day, which seeds the random reveals and the dissolve
                          (default 12:00:00.00)
  --frames N|Ts           stop after N frames, as if the window were closed then
  --ffmpeg PATH           the ffmpeg command for the videos (default "ffmpeg"); the ffprobe
                          beside it (or in PATH) checks them
  --help                  this text
  --version               the version of the intro it runs

Options take their value as the next word or after "=" (--video=show.mkv).
The same options give the same files, bit for bit.
)";
}

std::string versionLine() {
    return "intro-capture " INTRO_VERSION "\n";
}

}  // namespace capture
