// intro-capture: records the intro's show with its music, frame-exact and faster than real time.
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <vector>

#include "capture/capture.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    capture::CommandLine line = capture::parseCommandLine(args);
    if (line.help) {
        std::fputs(capture::usage().c_str(), stdout);
        return 0;
    }
    if (line.version) {
        std::fputs(capture::versionLine().c_str(), stdout);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "intro-capture: %s\n\n%s", line.error.c_str(),
                     capture::usage().c_str());
        return 2;
    }
    line.options.progress = ::isatty(STDERR_FILENO) == 1;
    const capture::CaptureResult result = capture::capture(line.options);
    if (!result.ok) {
        std::fprintf(stderr, "intro-capture: %s\n", result.error.c_str());
        return result.signal != 0 ? 128 + result.signal : 1;
    }
    std::fprintf(stderr, "intro-capture: %lld frames, %lld samples, %.0fx real time\n",
                 static_cast<long long>(result.frames), static_cast<long long>(result.samples),
                 result.speed);
    return 0;
}
