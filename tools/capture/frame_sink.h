// One kind of output of a capture. The recorder hands every sink the show's frames in order
// (frame 0 is the first retrace scanned out in graphics mode) and its sound in order (16-bit
// stereo at 48 kHz, sample 0 heard when frame 0 is scanned out). Before frame k arrives, the
// sound up to the start of frame k has arrived.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "capture/output_file.h"
#include "machine/machine.h"

namespace capture {

struct ShowSummary {
    std::int64_t frames = 0;
    std::int64_t samples = 0;  // stereo frames of sound: those of `frames` frames
    platform::TimeOfDay timeOfDay;
    std::uint32_t seed = 0;
};

class FrameSink {
  public:
    // A sink destroyed before its files are committed removes what it wrote.
    virtual ~FrameSink() = default;
    virtual void frame(std::int64_t index, const platform::Scanout& scanout) = 0;
    virtual void sound(std::span<const std::int16_t> /*stereo*/) {}
    // Completes the files, still under their part names. Throws CaptureError.
    virtual void finish(const ShowSummary& show) = 0;
    // The files it writes, to be given their names together with every other sink's.
    virtual std::vector<OutputFile*> files() = 0;
};

}  // namespace capture
