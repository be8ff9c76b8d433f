// A capture: the whole program run headless on the virtual machine, with its dialog answered for
// it and a fixed time of day, its show recorded frame by frame with its music into the files the
// options ask for. The same options give the same files, bit for bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/options.h"

namespace capture {

struct CaptureResult {
    bool ok = false;
    std::string error;  // why not, for the user
    int exitCode = 0;   // the intro's own
    int signal = 0;     // SIGINT, SIGTERM or SIGHUP, when one stopped the capture
    std::int64_t frames = 0;
    std::int64_t samples = 0;                // stereo frames of sound
    std::uint32_t seed = 0;                  // the random seed formed from the time of day
    std::vector<std::uint64_t> frameHashes;  // platform::hashScanout of each frame
    double speed = 0.0;                      // as a multiple of real time
};

CaptureResult capture(const CaptureOptions& options);

}  // namespace capture
