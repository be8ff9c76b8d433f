/*
 * Pulls sound for the device or by the clock, and reports the frames taken to the shared policy
 * object, which answers what is heard. Where both locks are needed, pullMutex_ comes first;
 * feedMutex_ is not held during a pull, so heard() need not wait for one.
 */
#include "machines/live/sound/audio_feed.h"

namespace platform::live {

AudioFeed::AudioFeed(AudioPull pull, std::optional<DeviceTiming> device,
                     std::chrono::nanoseconds start)
    : pull_(std::move(pull)), latencyFrames_(device ? device->latencyFrames : 0) {
    if (device) {
        // Nothing is pulled yet, so the position starts a latency before frame 0: -2048 when 2048
        // frames are held.
        feed_.startByOutput(-latencyFrames_, device->period, start);
        return;
    }
    feed_.startByClock(start);
    const std::lock_guard pulling(pullMutex_);
    pullDue(start);
}

void AudioFeed::deviceFill(std::span<float> out, std::chrono::nanoseconds now) {
    const std::lock_guard pulling(pullMutex_);
    pull_(out);
    const std::lock_guard lock(feedMutex_);
    // Two floats make one stereo frame: 2048 floats count as 1024.
    feed_.pulled(static_cast<std::int64_t>(out.size() / 2));
    feed_.outputHeard(feed_.pulled() - latencyFrames_, now);
}

void AudioFeed::clockTick(std::chrono::nanoseconds now) {
    const std::lock_guard pulling(pullMutex_);
    pullDue(now);
}

void AudioFeed::pullDue(std::chrono::nanoseconds now) {
    std::int64_t frames = 0;
    {
        const std::lock_guard lock(feedMutex_);
        if (!feed_.clockFeeds(now))
            return;
        // pullMutex_ stays held after this block, so no other pull can come between this count and
        // its use.
        frames = feed_.clockFramesDue(now);
    }
    if (frames == 0)
        return;
    chunk_.resize(static_cast<std::size_t>(frames) * 2);
    pull_(chunk_);
    const std::lock_guard lock(feedMutex_);
    feed_.pulled(frames);
}

std::int64_t AudioFeed::heard(std::chrono::nanoseconds now) {
    const std::lock_guard lock(feedMutex_);
    return feed_.heard(now);
}

bool AudioFeed::fedByDevice() {
    const std::lock_guard lock(feedMutex_);
    return feed_.byOutput();
}

}  // namespace platform::live
