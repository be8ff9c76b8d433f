// What one capture is asked to do: the dialog's answers, the time of day, how much of the show to
// record and which files to write. Parsed from the command line of intro-capture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace capture {

struct CaptureOptions {
    std::string answers = "y";  // the keys typed at the start-up dialog, one byte each
    platform::TimeOfDay timeOfDay{.hours = 12, .minutes = 0, .seconds = 0, .hundredths = 0};
    std::int64_t frameLimit = -1;  // record at most this many frames (-1: the whole show)

    std::string video;                  // 320 x 200 lossless video with sound ("" = none)
    std::string mp4;                    // the video to share: 1600 x 1200 H.264 at 60 fps
    std::string raw;                    // raw frame records, with raw + ".wav" and raw + ".txt"
    std::string sheet;                  // contact sheet PNG
    std::vector<std::int64_t> stills;   // frame numbers written as PNG stills
    std::string stillPrefix = "still";  // stills are PREFIX-NNNNN.png

    std::string ffmpeg = "ffmpeg";  // the encoder command, looked up in PATH without a slash
    bool progress = false;          // show progress on stderr
    bool frameHashes = false;       // keep each frame's hash in the result (for checks)

    bool needsEncoder() const { return !video.empty() || !mp4.empty(); }
    bool writesAnything() const {
        return needsEncoder() || !raw.empty() || !sheet.empty() || !stills.empty();
    }
};

struct CommandLine {
    CaptureOptions options;
    bool help = false;
    bool version = false;  // --version: say the project's version and end
    std::string error;     // empty when the command line is good
};

// Parses the arguments after the program name.
CommandLine parseCommandLine(std::span<const std::string_view> args);

std::string usage();

// What --version prints: the program's name and the project's version, one line.
std::string versionLine();

// A frame number ("875") or a time into the show ("12.5s": the frame shown then, 70 a second).
// Any number of digits is a frame: one past the range of the type, or a time past a million
// seconds, is taken at that bound, beyond every show.
std::optional<std::int64_t> parseFrame(std::string_view text);

}  // namespace capture
