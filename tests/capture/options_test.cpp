/*
 * Checks how frame positions and whole command lines are parsed. Tables feed each text to
 * parseFrame or to parse, then compare the frame number or look for a phrase in the error. Failure
 * comes back as a value: an empty optional for a frame, a non-empty error string for a command
 * line.
 */
#include "capture/options.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using capture::parseCommandLine;

capture::CommandLine parse(std::vector<std::string_view> args) {
    return parseCommandLine(args);
}

TEST(CaptureOptions, FramesParseExactlyOrNotAtAll) {
    struct Case {
        std::string_view text;
        std::optional<std::int64_t> frame;
    };
    // A plain count too long for int64 gives this value instead of failing. Seconds stop sooner,
    // at 1,000,000, which makes 70,000,000 frames.
    constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
    // A bare number is a frame; an s suffix means seconds at 70 frames each, so 12.5s is 875.
    // 0.99s is 69.3 frames and gives 69. Fractions need the suffix.
    const Case frames[] = {
        {"0", 0},
        {"875", 875},
        {"12.5s", 875},
        {"0.1s", 7},
        {"1s", 70},
        {"0.99s", 69},
        {"", {}},
        {"s", {}},
        {"-3", {}},
        {"+3", {}},
        {" 3", {}},
        {"1.2.3s", {}},
        {"12.5", {}},
        {"1e3", {}},
        {"7x", {}},
        // Numbers beyond every show, however large, are taken at a bound past it.
        {"99999999999", 99'999'999'999},
        {"9223372036854775807", kLast},
        {"99999999999999999999999", kLast},
        {"99999999999999999999999s", 1'000'000 * 70},
    };
    for (const auto& [text, frame] : frames)
        EXPECT_EQ(capture::parseFrame(text), frame) << text;
}

TEST(CaptureOptions, ACommandLineSetsWhatItNames) {
    // A repeated --still adds to the list in order, and the two notations may be mixed: 3 and 1s
    // give 3 and 70.
    const auto line = parse({"--raw", "r", "--still", "3", "--still", "1s", "--answers", "n2",
                             "--time", "08:09:10.11", "--frames", "2s", "--video", "v.mkv"});
    // Stops the test here, since the options mean little after a failed parse.
    ASSERT_EQ(line.error, "");
    const auto& o = line.options;
    EXPECT_EQ(o.raw, "r");
    EXPECT_EQ(o.video, "v.mkv");
    EXPECT_EQ(o.stills, (std::vector<std::int64_t>{3, 70}));
    EXPECT_EQ(o.answers, "n2");
    EXPECT_EQ(o.timeOfDay.minutes, 9);
    EXPECT_EQ(o.frameLimit, 140);
    EXPECT_TRUE(o.needsEncoder());

    const auto defaults = parse({"--sheet", "s.png"}).options;
    EXPECT_EQ(defaults.answers, "y");
    EXPECT_EQ(defaults.timeOfDay.hours, 12);
    // -1 marks an absent --frames; it cannot clash with a given value, as negative frames are
    // rejected.
    EXPECT_EQ(defaults.frameLimit, -1);
    EXPECT_FALSE(defaults.needsEncoder());
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    // Asking for the version names no output, yet is not an error.
    EXPECT_EQ(parse({"--version"}).error, "");
    EXPECT_EQ(parse({"--mp4=s.mp4", "--still-prefix=p"}).options.mp4, "s.mp4");
    EXPECT_EQ(parse({"--mp4=s.mp4", "--still-prefix=p"}).options.stillPrefix, "p");
    // The word after an option is its value even with a leading dash.
    EXPECT_EQ(parse({"--video", "-v.mkv"}).options.video, "-v.mkv");
}

TEST(CaptureOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view says;
    };
    // Most rows name an output first, so that "nothing to write" cannot hide the error under test.
    // Zero is a valid frame for parseFrame but not for --frames.
    const Case cases[] = {
        {{}, "nothing to write"},
        {{"--answers", "y"}, "nothing to write"},
        {{"--raw"}, "--raw needs a value"},
        {{"--raw", "r", "--bogus"}, "unknown option --bogus"},
        {{"--raw", "r", "--time", "25:00:00.00"}, "bad time of day"},
        {{"--raw", "r", "--still", "soon"}, "bad frame"},
        {{"--raw", "r", "--frames", "0"}, "bad frame"},
        {{"--raw", "r", "--answers", ""}, "bad keys"},
        {{"--raw", "r", "--answers="}, "bad keys"},
        {{"--raw", "r", "stray"}, "unexpected argument stray"},
        {{"--raw", "r", "-x"}, "unknown option -x"},
        {{"--raw", ""}, "bad name (it is empty) for --raw"},
        {{"--video="}, "bad name (it is empty) for --video"},
        {{"--raw", "r", "--ffmpeg", ""}, "bad name (it is empty) for --ffmpeg"},
        {{"--raw", "r", "--still-prefix="}, "bad name (it is empty) for --still-prefix"},
    };
    for (const auto& [args, says] : cases)
        EXPECT_NE(parse(args).error.find(says), std::string::npos)
            << parse(args).error << " (expected: " << says << ")";
}

}  // namespace
