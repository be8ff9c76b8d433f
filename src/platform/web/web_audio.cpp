#include "platform/web/web_audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/web/page_calls.h"

namespace platform::web {
namespace {

// The output is kept this far ahead of what is heard: enough to ride out a busy frame or a
// late timer of the page, which only delays when the next chunk is rendered.
constexpr std::int64_t kDeviceLeadFrames = kSampleRate * 12 / 100;
// Chunks smaller than this wait for the next top-up: fewer, larger messages to the output.
constexpr std::int64_t kMinimumChunkFrames = 1024;
// Without sound, frames are rendered this far ahead of the clock's heard frame.
constexpr std::int64_t kClockLeadFrames = kSampleRate / 100;
// An output whose heard frame has not moved on for this long does not play.
constexpr double kStallMs = 1000;

std::chrono::nanoseconds nanos(double ms) {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ms * 1e6));
}

}  // namespace

void WebAudio::start(AudioPull pull, AudioOutput output) {
    stop();
    pull_ = std::move(pull);
    position_ = {};
    const double now = web_now();
    if (output == AudioOutput::Device && web_audio_open() != 0) {
        source_ = Source::Device;
        lastProgress_ = now;
        lastEstimate_ = -1;
        position_.anchor(-1, nanos(now));
        feedDevice(-1);
        return;
    }
    if (output == AudioOutput::Silent)
        web_audio_close(/*blocked=*/0);  // nothing will play: the page's output may rest
    source_ = Source::Clock;
    position_.anchor(0, nanos(now));
    pullDueByClock(now);
}

std::int64_t WebAudio::audibleFrame() {
    if (source_ == Source::None)
        return -1;
    const double now = web_now();
    if (source_ == Source::Device) {
        const double estimate = web_audio_heard();
        if (estimate > lastEstimate_) {
            lastEstimate_ = estimate;
            lastProgress_ = now;
        } else if (now - lastProgress_ > kStallMs) {
            switchToClock(now);
            return audibleFrame();
        }
        position_.anchor(estimate < 0 ? -1 : static_cast<std::int64_t>(std::floor(estimate)),
                         nanos(now));
    } else {
        pullDueByClock(now);
    }
    return position_.heard(nanos(now));
}

void WebAudio::keepFed() {
    if (source_ == Source::None)
        return;
    const std::int64_t heard = audibleFrame();  // may give up on the output
    if (source_ == Source::Device)
        feedDevice(heard);
}

void WebAudio::feedDevice(std::int64_t heard) {
    const std::int64_t queued = position_.pulled() - 1 - std::max<std::int64_t>(-1, heard);
    const std::int64_t frames = kDeviceLeadFrames - queued;
    if (frames < kMinimumChunkFrames)
        return;
    pullFrames(frames);
    web_audio_feed(chunk_.data(), static_cast<int>(frames));
}

void WebAudio::pullDueByClock(double now) {
    const std::int64_t frames = position_.due(nanos(now)) + kClockLeadFrames - position_.pulled();
    if (frames > 0)
        pullFrames(frames);
}

void WebAudio::switchToClock(double now) {
    const std::int64_t heard = std::max<std::int64_t>(0, position_.heard(nanos(now)));
    web_audio_close(/*blocked=*/1);
    source_ = Source::Clock;
    position_.anchor(heard, nanos(now));
}

void WebAudio::pullFrames(std::int64_t frames) {
    chunk_.resize(static_cast<std::size_t>(frames) * 2);
    pull_(chunk_);
    position_.pulled(frames);
    recordSoundCheck();
}

void WebAudio::recordSoundCheck() {
    const auto wanted = static_cast<std::size_t>(soundCheckFrames_) * 2;
    if (wanted == 0 || soundCheck_.size() >= wanted)
        return;
    const std::size_t take = std::min(chunk_.size(), wanted - soundCheck_.size());
    soundCheck_.insert(soundCheck_.end(), chunk_.begin(),
                       chunk_.begin() + static_cast<std::ptrdiff_t>(take));
    if (soundCheck_.size() == wanted)
        web_sound_check(soundCheck_.data(), static_cast<int>(wanted));
}

void WebAudio::stop() {
    if (source_ == Source::Device)
        web_audio_close(/*blocked=*/0);
    source_ = Source::None;
    pull_ = nullptr;
}

}  // namespace platform::web
