#include "platform/sound_feed.h"

namespace platform {

void SoundFeed::startByOutput(std::int64_t firstHeard, std::chrono::nanoseconds period,
                              std::chrono::nanoseconds now) {
    *this = {};
    byOutput_ = true;
    stallLimit_ = std::max<std::chrono::nanoseconds>(kStallLimit, kStallPeriods * period);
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
    }
    byOutput_ = true;
    position_.anchor(frame, now);
}

bool SoundFeed::clockFeeds(std::chrono::nanoseconds now) {
    if (byOutput_ && now - lastProgress_ > stallLimit_) {
        position_.anchor(position_.heard(now), now);
        byOutput_ = false;
    }
    return !byOutput_;
}

}  // namespace platform
