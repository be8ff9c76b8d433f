// Which audio frame is being heard now, estimated from what the sound has been given: an anchor
// (frame f is heard at time t) from which the position moves on at 48 kHz, never beyond the
// frames already pulled and never backwards.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "machine/machine.h"

namespace platform {

class AudiblePosition {
  public:
    // Frame `frame` is (estimated to be) heard at `time`.
    void anchor(std::int64_t frame, std::chrono::nanoseconds time) {
        anchorFrame_ = frame;
        anchorTime_ = time;
    }

    // `frames` more frames have been pulled.
    void pulled(std::int64_t frames) { pulled_ += frames; }
    std::int64_t pulled() const { return pulled_; }

    // The frame the anchor says is heard at `time`, before any clamping.
    std::int64_t due(std::chrono::nanoseconds time) const {
        const std::int64_t since = std::max<std::int64_t>(0, (time - anchorTime_).count());
        return anchorFrame_ + since * kSampleRate / 1'000'000'000;
    }

    // The frame heard at `time`: at most the last frame pulled, and never less than an earlier
    // answer.
    std::int64_t heard(std::chrono::nanoseconds time) {
        last_ = std::max(last_, std::min(due(time), pulled_ - 1));
        return last_;
    }

  private:
    std::int64_t anchorFrame_ = 0;
    std::chrono::nanoseconds anchorTime_{0};
    std::int64_t pulled_ = 0;
    std::int64_t last_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace platform
