#include "capture/options.h"

#include <charconv>
#include <limits>

namespace capture {
namespace {

// A whole number of exactly the digits in `text`, at most `max`.
std::optional<std::int64_t> parseNumber(std::string_view text, std::int64_t max) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < 0 || value > max)
        return std::nullopt;
    return value;
}

std::optional<std::uint8_t> parseField(std::string_view text, int max) {
    if (text.size() != 2)
        return std::nullopt;
    const auto value = parseNumber(text, max);
    if (!value)
        return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

// Seconds with an optional decimal fraction, as the frame shown at that moment.
std::optional<std::int64_t> parseSeconds(std::string_view text) {
    constexpr std::int64_t kMaxSeconds = 1'000'000;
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

// Takes the value of the option at args[index], or says why there is none.
struct OptionReader {
    std::span<const std::string_view> args;
    std::size_t index = 0;
    std::string error;

    std::optional<std::string_view> value() {
        if (index + 1 >= args.size()) {
            error = std::string(args[index]) + " needs a value";
            return std::nullopt;
        }
        return args[++index];
    }
};

// Applies one option; false (with `reader.error`) when it is not understood.
bool applyOption(OptionReader& reader, CommandLine& line) {
    CaptureOptions& options = line.options;
    const std::string_view name = reader.args[reader.index];
    auto text = [&](std::string& target) {
        const auto value = reader.value();
        if (value)
            target = std::string(*value);
        return value.has_value();
    };
    auto invalid = [&](std::string_view what) {
        reader.error = "bad " + std::string(what) + " for " + std::string(name) + ": \"" +
                       std::string(reader.args[reader.index]) + "\"";
        return false;
    };
    if (name == "--help" || name == "-h") {
        line.help = true;
        return true;
    }
    if (name == "--video")
        return text(options.video);
    if (name == "--video-large")
        return text(options.videoLarge);
    if (name == "--raw")
        return text(options.raw);
    if (name == "--sheet")
        return text(options.sheet);
    if (name == "--still-prefix")
        return text(options.stillPrefix);
    if (name == "--ffmpeg")
        return text(options.ffmpeg);
    if (name == "--answers") {
        if (!text(options.answers))
            return false;
        return !options.answers.empty() || invalid("keys");
    }
    if (name == "--time") {
        const auto value = reader.value();
        if (!value)
            return false;
        const auto time = parseTimeOfDay(*value);
        if (!time)
            return invalid("time of day (HH:MM:SS.hh)");
        options.timeOfDay = *time;
        return true;
    }
    if (name == "--still" || name == "--frames") {
        const auto value = reader.value();
        if (!value)
            return false;
        const auto frame = parseFrame(*value);
        if (!frame || (name == "--frames" && *frame == 0))
            return invalid("frame (N or seconds such as 12.5s)");
        if (name == "--still")
            options.stills.push_back(*frame);
        else
            options.frameLimit = *frame;
        return true;
    }
    reader.error = "unknown option " + std::string(name);
    return false;
}

}  // namespace

std::optional<platform::TimeOfDay> parseTimeOfDay(std::string_view text) {
    if (text.size() != 8 && text.size() != 11)
        return std::nullopt;
    if (text[2] != ':' || text[5] != ':' || (text.size() == 11 && text[8] != '.'))
        return std::nullopt;
    const auto hours = parseField(text.substr(0, 2), 23);
    const auto minutes = parseField(text.substr(3, 2), 59);
    const auto seconds = parseField(text.substr(6, 2), 59);
    const auto hundredths =
        text.size() == 11 ? parseField(text.substr(9, 2), 99) : std::optional<std::uint8_t>(0);
    if (!hours || !minutes || !seconds || !hundredths)
        return std::nullopt;
    return platform::TimeOfDay{
        .hours = *hours, .minutes = *minutes, .seconds = *seconds, .hundredths = *hundredths};
}

std::optional<std::int64_t> parseFrame(std::string_view text) {
    if (!text.empty() && text.back() == 's')
        return parseSeconds(text.substr(0, text.size() - 1));
    return parseNumber(text, std::numeric_limits<std::int32_t>::max());
}

CommandLine parseCommandLine(std::span<const std::string_view> args) {
    CommandLine line;
    OptionReader reader{.args = args};
    for (; reader.index < args.size(); ++reader.index) {
        if (!applyOption(reader, line)) {
            line.error = reader.error;
            return line;
        }
    }
    if (!line.help && !line.options.writesAnything())
        line.error =
            "nothing to write: give at least one of --video, --video-large, --raw, "
            "--still, --sheet";
    return line;
}

std::string usage() {
    return R"(usage: intro-capture [options]
Runs the intro headless, frame by frame, and records its show with its music.

Outputs (at least one):
  --video FILE.mkv        320 x 200 at 70 fps, lossless (PNG frames, shown at 4:3), FLAC sound
  --video-large FILE.mkv  the same at 1600 x 1200 (each pixel 5 x 6)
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
  --ffmpeg PATH           the ffmpeg command for the videos (default "ffmpeg")
  --help                  this text

The same options give the same files, bit for bit.
)";
}

}  // namespace capture
