#include "platform/live/audio_feed.h"

namespace platform::live {
namespace {

// The clock renders this far ahead of what it says is heard, so that every frame up to the
// heard one has been pulled between two of its steps.
constexpr std::int64_t kClockLeadFrames = kSampleRate / 100;

}  // namespace

AudioFeed::AudioFeed(AudioPull pull, std::optional<DeviceTiming> device,
                     std::chrono::nanoseconds start)
    : pull_(std::move(pull)), device_(device), byDevice_(device.has_value()) {
    lastDevicePull_ = start;
    if (device_) {
        position_.anchor(-device_->latencyFrames, start);
        return;
    }
    position_.anchor(0, start);
    const std::lock_guard pulling(pullMutex_);
    pullDue(start);
}

void AudioFeed::deviceFill(std::span<float> out, std::chrono::nanoseconds now) {
    const std::lock_guard pulling(pullMutex_);
    byDevice_ = true;  // back from a stall, if it was one: the music goes on from here
    pull_(out);
    const std::lock_guard lock(positionMutex_);
    position_.pulled(static_cast<std::int64_t>(out.size() / 2));
    position_.anchor(position_.pulled() - device_->latencyFrames, now);
    lastDevicePull_ = now;
}

void AudioFeed::clockTick(std::chrono::nanoseconds now) {
    const std::lock_guard pulling(pullMutex_);
    if (byDevice_) {
        const std::lock_guard position(positionMutex_);
        if (now - lastDevicePull_ <= device_->stallLimit)
            return;
        position_.anchor(position_.heard(now), now);
        byDevice_ = false;
    }
    pullDue(now);
}

void AudioFeed::pullDue(std::chrono::nanoseconds now) {
    std::int64_t frames = 0;
    {
        const std::lock_guard lock(positionMutex_);
        frames = position_.due(now) + kClockLeadFrames - position_.pulled();
    }
    if (frames <= 0)
        return;
    chunk_.resize(static_cast<std::size_t>(frames) * 2);
    pull_(chunk_);
    const std::lock_guard lock(positionMutex_);
    position_.pulled(frames);
}

std::int64_t AudioFeed::heard(std::chrono::nanoseconds now) {
    const std::lock_guard lock(positionMutex_);
    return position_.heard(now);
}

bool AudioFeed::fedByDevice() {
    const std::lock_guard pulling(pullMutex_);
    return byDevice_;
}

}  // namespace platform::live
