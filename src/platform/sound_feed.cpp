#include "platform/sound_feed.h"

namespace platform {

void SoundFeed::startByOutput(std::int64_t firstHeard, std::chrono::nanoseconds period,
                              std::chrono::nanoseconds now, std::chrono::nanoseconds startLimit) {
    *this = {};
    byOutput_ = true;
    stallLimit_ = std::max<std::chrono::nanoseconds>(kStallLimit, kStallPeriods * period);
    startLimit_ = startLimit;
    lastReported_ = firstHeard;
    started_ = now;
    lastProgress_ = now;
    position_.anchor(firstHeard, now);
}

void SoundFeed::startByClock(std::chrono::nanoseconds now) {
    *this = {};
    position_.anchor(0, now);
}

void SoundFeed::outputHeard(std::int64_t frame, std::chrono::nanoseconds now) {
    if (frame > lastReported_) {
        lastReported_ = frame;
        lastProgress_ = now;
        byOutput_ = true;
    }
    if (byOutput_)
        position_.anchor(frame, now);
}

bool SoundFeed::clockFeeds(std::chrono::nanoseconds now) {
    if (byOutput_ && now - lastProgress_ > stallLimit_ && now - started_ > startLimit_) {
        position_.anchor(position_.heard(now), now);
        byOutput_ = false;
    }
    return !byOutput_;
}

}  // namespace platform
