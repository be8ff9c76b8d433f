// Turns what the virtual machine shows and plays into the show's frames and sound, and hands
// them to the sinks as they come. A sink's failure is kept and ends the show early (see done()).
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "capture/audio_timeline.h"
#include "capture/frame_sink.h"
#include "capture/progress.h"

namespace capture {

using Sinks = std::vector<std::unique_ptr<FrameSink>>;

class Recorder {
  public:
    // frameLimit: -1 records every frame. keepHashes: hash each frame for frameHashes().
    Recorder(Sinks& sinks, std::int64_t frameLimit, bool keepHashes, Progress& progress);

    // Every scanout the machine records, with its retrace number.
    void scanout(std::int64_t retrace, const platform::Scanout& scanout);
    // The sound starts at the machine's `time`; `heard` is false when it plays without a
    // device (silence).
    void musicStarts(std::int64_t time, bool heard);
    void music(std::span<const float> stereo);

    // True once the frame limit is reached or a sink has failed: the show may end.
    bool done() const { return failure_ || (frameLimit_ >= 0 && frames_ >= frameLimit_); }
    std::int64_t frames() const { return frames_; }
    // platform::hashScanout of each frame recorded, when asked to keep them.
    const std::vector<std::uint64_t>& frameHashes() const { return hashes_; }

    // Hands on the last frame's sound and completes every sink. Rethrows a sink's failure.
    void finish(ShowSummary& show);

  private:
    template <typename Work>
    void toEverySink(Work work);
    // The capture's sample at which frame `frame` begins.
    std::int64_t frameStartSample(std::int64_t frame) const;

    Sinks& sinks_;
    std::int64_t frameLimit_;
    bool keepHashes_;
    Progress& progress_;
    AudioTimeline timeline_;
    bool musicHeard_ = false;
    std::int64_t firstRetrace_ = 0;
    std::optional<std::int64_t> musicStart_;  // the sound's start, until the first frame
    std::int64_t frames_ = 0;
    std::vector<std::uint64_t> hashes_;
    std::exception_ptr failure_;
};

}  // namespace capture
