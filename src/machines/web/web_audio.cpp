#include "machines/web/web_audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "machines/web/page_calls.h"

namespace platform::web {
namespace {

// The output is kept this far ahead of what is heard: the output's latency (up to about 0.1 s
// with the large blocks the page asks for) and the start of a chunk ahead of the context's
// clock, and enough besides to ride out a busy frame or a late timer of the page, which only
// delays when the next chunk is rendered.
constexpr std::int64_t kDeviceLeadFrames = kSampleRate / 4;
// Chunks smaller than this wait for the next top-up: fewer, larger messages to the output.
constexpr std::int64_t kMinimumChunkFrames = 1024;
// A picture drawn now is seen this much later: the page puts it on the canvas at the next
// animation frame and the browser shows the canvas at the refresh after that. Seen from outside
// (screen and sound recorded on one clock), the page's sound came 10 to 16 ms before its
// pictures at the median in Chromium; the show is given the frame heard when its picture is
// seen. Without an output (nothing is heard) the show keeps the clock's own time.
constexpr double kPictureLatency_ms = 12;

std::chrono::nanoseconds nanos(double ms) {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(ms * 1e6));
}

}  // namespace

void WebAudio::start(AudioPull pull, AudioOutput output, double since) {
    stop();
    pull_ = std::move(pull);
    const double now = page_.now();
    if (output == AudioOutput::Device && page_.open() != 0) {
        // The page looks at the output's clock at least every feed interval.
        source_ = Source::Device;
        feed_.startByOutput(-1, kFeedInterval, nanos(now), kSlowStartLimit);
        feedDevice(-1);
        return;
    }
    if (output == AudioOutput::Silent)
        page_.close();  // nothing will play: the page's output may rest
    source_ = Source::Clock;
    feed_.startByClock(nanos(std::min(since, now)));
    pullDueByClock(now);
}

// While the output does not play (it has yet to start, or it stalled), the clock carries the
// music on and the output is still asked where it is: once it plays again it is fed again,
// from the frames the clock has reached, and the page starts them as a new run.
std::int64_t WebAudio::audibleFrame() {
    if (source_ == Source::None)
        return -1;
    const double now = page_.now();
    bool playing = false;
    if (source_ == Source::Device) {
        const double estimate = page_.heard();
        playing = estimate >= 0;
        feed_.outputHeard(playing ? static_cast<std::int64_t>(std::floor(estimate)) : -1,
                          nanos(now));
    }
    const bool byClock = feed_.clockFeeds(nanos(now));
    if (source_ == Source::Device && byClock != outputStalled_) {
        outputStalled_ = byClock;
        page_.stalled(byClock ? 1 : 0);
    }
    if (byClock)
        pullDueByClock(now);
    return feed_.heard(nanos(playing && !byClock ? now + kPictureLatency_ms : now));
}

void WebAudio::keepFed() {
    if (source_ == Source::None)
        return;
    const std::int64_t heard = audibleFrame();
    if (source_ == Source::Device && !outputStalled_)
        feedDevice(heard);
}

void WebAudio::feedDevice(std::int64_t heard) {
    const std::int64_t queued = feed_.pulled() - 1 - std::max<std::int64_t>(-1, heard);
    const std::int64_t frames = kDeviceLeadFrames - queued;
    if (frames < kMinimumChunkFrames)
        return;
    const std::int64_t first = feed_.pulled();
    pullFrames(frames);
    page_.feed(chunk_.data(), static_cast<int>(frames), static_cast<double>(first));
}

void WebAudio::pullDueByClock(double now) {
    if (const std::int64_t frames = feed_.clockFramesDue(nanos(now)); frames > 0)
        pullFrames(frames);
}

void WebAudio::pullFrames(std::int64_t frames) {
    chunk_.resize(static_cast<std::size_t>(frames) * 2);
    pull_(chunk_);
    feed_.pulled(frames);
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
        page_.soundCheck(soundCheck_.data(), static_cast<int>(wanted));
}

void WebAudio::stop() {
    if (source_ == Source::Device)
        page_.close();
    source_ = Source::None;
    outputStalled_ = false;
    pull_ = nullptr;
}

}  // namespace platform::web
