#include "capture/audio_timeline.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace capture {
namespace {

// The nearest 16-bit sample, halves away from zero (as std::lround, without its call: the
// sum in double is exact enough that the floor never rounds a value below a half up).
std::int16_t toSample(float value) {
    const double scaled = static_cast<double>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
    const double rounded = scaled < 0 ? -std::floor(0.5 - scaled) : std::floor(scaled + 0.5);
    return static_cast<std::int16_t>(rounded);
}

}  // namespace

void AudioTimeline::music(std::span<const float> stereo) {
    const std::size_t start = pending_.size();
    pending_.resize(start + stereo.size());
    std::transform(stereo.begin(), stereo.end(),
                   pending_.begin() + static_cast<std::ptrdiff_t>(start), toSample);
}

void AudioTimeline::releaseUpTo(std::int64_t end) {
    while (released_ < end) {
        const std::int64_t wanted = end - released_;
        if (!musicFirstSample_ || released_ < *musicFirstSample_) {
            const std::int64_t musicFrom = musicFirstSample_.value_or(end);
            emitSilence(std::min(wanted, musicFrom - released_));
            continue;
        }
        const std::int64_t musicFrame = released_ - *musicFirstSample_;
        if (musicFrame > pendingFirstFrame_) {  // music from before frame 0 is never heard
            const std::int64_t skipped = std::min<std::int64_t>(
                musicFrame - pendingFirstFrame_, static_cast<std::int64_t>(pending_.size() / 2));
            pending_.erase(pending_.begin(), pending_.begin() + 2 * skipped);
            pendingFirstFrame_ += skipped;
        }
        const std::int64_t available = static_cast<std::int64_t>(pending_.size() / 2);
        if (musicFrame != pendingFirstFrame_ || available == 0)
            emitSilence(wanted);  // the music has stopped (or was not pulled this far)
        else
            emitMusic(std::min(wanted, available));
    }
}

void AudioTimeline::emitSilence(std::int64_t samples) {
    static constexpr std::array<std::int16_t, 2 * 1024> kSilence{};
    released_ += samples;
    for (; samples > 0; samples -= 1024) {
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(samples, 1024));
        output_(std::span(kSilence).first(2 * count));
    }
}

void AudioTimeline::emitMusic(std::int64_t samples) {
    const auto count = static_cast<std::size_t>(2 * samples);
    output_(std::span(pending_).first(count));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    pendingFirstFrame_ += samples;
    released_ += samples;
}

}  // namespace capture
