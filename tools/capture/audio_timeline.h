// Places the music on the show's timeline, in samples of the capture (sample 0 begins with frame
// 0; the virtual machine says where its times fall among them): the music's audio frame m is
// heard at sample M + m (M: where its sound started, negative when before frame 0), so sample s
// is silence before the music starts and after it stops, the music in between.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace capture {

class AudioTimeline {
  public:
    using Output = std::function<void(std::span<const std::int16_t>)>;  // stereo samples

    explicit AudioTimeline(Output output) : output_(std::move(output)) {}

    // The sample at which the music's frame 0 is heard.
    void musicStartsAt(std::int64_t sample) { musicFirstSample_ = sample; }
    // The next audio frames of the music, interleaved stereo floats in -1..1.
    void music(std::span<const float> stereo);
    // Hands on the samples from the last one handed on up to the capture's sample `end`
    // (exclusive); music not pulled by then counts as silence. The music's start must be known
    // by then, if it started before.
    void releaseUpTo(std::int64_t end);

  private:
    void emitSilence(std::int64_t samples);
    void emitMusic(std::int64_t samples);

    Output output_;
    std::optional<std::int64_t> musicFirstSample_;  // may be negative
    std::int64_t released_ = 0;
    std::int64_t pendingFirstFrame_ = 0;  // the music frame at pending_[0]
    std::vector<std::int16_t> pending_;   // music pulled but not yet handed on
};

}  // namespace capture
