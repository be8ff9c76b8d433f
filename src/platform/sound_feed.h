// How the machines feed their sound, and which frame is being heard: one policy for every
// machine with an output that plays on its own clock (the live machine's audio device, the
// page's audio context). The output feeds while it makes progress; when it shows none for
// longer than the stall limit (once the start limit has passed) the machine's clock
// takes over, so the heard frame always moves on, and an output that makes progress again feeds
// again. Every time is passed in, so the policy can be driven by a made-up clock. Not
// thread-safe: a machine with several threads holds its own lock around each call.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "machine/machine.h"
#include "platform/audible_position.h"

namespace platform {

// While the clock feeds, frames are pulled this far ahead of the frame it says is heard, so
// that every frame up to the heard one has been pulled between two of its steps (a few
// milliseconds apart on every machine).
inline constexpr std::int64_t kClockLeadFrames = kSampleRate / 100;  // 10 ms

// An output that shows no progress for this long has stalled. A working output shows progress
// at least once each of its periods; a sound server that stops for a moment stalls it. One
// second rides out a busy machine, yet costs the music at most a second of standing still when
// the output stops for good.
inline constexpr std::chrono::milliseconds kStallLimit{1000};
// A page's output is not given up within this long of its start: its start is slow (an audio
// context may report that it runs while its clock stands still for 1.3 to 1.5 s behind a real
// sound server, or run a moment and then stand still as long), and meanwhile the frames it has
// yet to play are not heard, so the show holds its picture. An output that never plays leaves
// the show in silence after this hold.
inline constexpr std::chrono::milliseconds kSlowStartLimit{4000};
// An output with long periods gets this many of them before it counts as stalled.
inline constexpr int kStallPeriods = 4;

class SoundFeed {
  public:
    // Fed by an output that shows progress at least every `period`; `firstHeard` is the frame
    // it is taken to play at `now` (negative: the first frames are still on their way). The
    // output is not given up before `startLimit` has passed (kSlowStartLimit for one slow to
    // start).
    void startByOutput(std::int64_t firstHeard, std::chrono::nanoseconds period,
                       std::chrono::nanoseconds now,
                       std::chrono::nanoseconds startLimit = kStallLimit);
    // Fed by the clock from `now`, frame 0 heard then.
    void startByClock(std::chrono::nanoseconds now);

    // The output plays frame `frame` at `now`. A frame beyond the last it reported is
    // progress; an output that makes progress after a stall feeds again, carrying on from the
    // frames already pulled (the heard frame holds until the output reaches it). While the
    // clock feeds, a report without progress changes nothing.
    void outputHeard(std::int64_t frame, std::chrono::nanoseconds now);

    // True when the clock feeds at `now`: there is no output, or it has stalled (beyond the
    // start limit), in which case the clock takes over from the frame heard now.
    bool clockFeeds(std::chrono::nanoseconds now);

    // While the clock feeds: the frames to pull at `now` (0 when none are due).
    std::int64_t clockFramesDue(std::chrono::nanoseconds now) const {
        return std::max<std::int64_t>(0,
                                      position_.due(now) + kClockLeadFrames - position_.pulled());
    }

    // `frames` more frames were pulled.
    void pulled(std::int64_t frames) { position_.pulled(frames); }
    std::int64_t pulled() const { return position_.pulled(); }

    // The frame heard at `now` (see Machine::audibleFrame).
    std::int64_t heard(std::chrono::nanoseconds now) { return position_.heard(now); }

    bool byOutput() const { return byOutput_; }

  private:
    AudiblePosition position_;
    bool byOutput_ = false;
    std::chrono::nanoseconds stallLimit_ = kStallLimit;
    std::chrono::nanoseconds startLimit_ = kStallLimit;
    std::chrono::nanoseconds started_{0};
    std::int64_t lastReported_ = std::numeric_limits<std::int64_t>::min();
    std::chrono::nanoseconds lastProgress_{0};
};

}  // namespace platform
