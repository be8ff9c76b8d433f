// Places the music on the show's timeline. The virtual machine plays audio frame m of the music
// at unit A + 7 m (A: when the sound started) and scans frame k of the show out at unit
// T0 + 4800 k; the capture's sound starts with frame 0, so its sample s is whatever is heard at
// unit T0 + 7 s: silence before the music starts and after it stops, the music in between.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace capture {

// The first sample of the sound of show frame `frame` (frame k starts at k x 48000 / 70).
std::int64_t frameStartSample(std::int64_t frame);

class AudioTimeline {
  public:
    using Output = std::function<void(std::span<const std::int16_t>)>;  // stereo samples

    explicit AudioTimeline(Output output) : output_(std::move(output)) {}

    void firstFrameAt(std::int64_t unit);
    void musicStartsAt(std::int64_t unit);
    // The next audio frames of the music, interleaved stereo floats in -1..1.
    void music(std::span<const float> stereo);
    // Hands on the samples from the last one handed on up to `end` (exclusive). Needs the time
    // of the first frame; music not pulled by then counts as silence.
    void releaseUpTo(std::int64_t end);

  private:
    void placeMusic();
    void emitSilence(std::int64_t samples);
    void emitMusic(std::int64_t samples);

    Output output_;
    std::optional<std::int64_t> firstFrameUnit_;
    std::optional<std::int64_t> musicStartUnit_;
    std::optional<std::int64_t> musicFirstSample_;  // where music frame 0 falls; may be negative
    std::int64_t released_ = 0;
    std::int64_t pendingFirstFrame_ = 0;  // the music frame at pending_[0]
    std::vector<std::int16_t> pending_;   // music pulled but not yet handed on
};

}  // namespace capture
