// Sound for the web machine. With an output, the pull renders chunks ahead of what is heard and
// the page plays them back to back on the audio context's clock, from which the frame heard
// comes. Without one, the sound is rendered silently at the pace of the page's clock, so the
// heard frame always advances; so it is while an output does not play (slow to start beyond the
// start limit, blocked, or stalled), after which the page is told it stands still, and an output
// that plays again is fed again, in step.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "machines/web/page_calls.h"
#include "platform/sound_feed.h"

namespace platform::web {

class WebAudio {
  public:
    // `soundCheckFrames` frames from the start are handed to the page once pulled (0: none).
    WebAudio(const PageSound& page, std::int64_t soundCheckFrames)
        : page_(page), soundCheckFrames_(soundCheckFrames) {}
    ~WebAudio() { stop(); }
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // Without an output, the clock's sound starts at `since` (ms on the page's clock, at most
    // now): frame 0 is heard then.
    void start(AudioPull pull, AudioOutput output, double since);
    std::int64_t audibleFrame();
    // Renders what is due: the output's queue topped up, or the frames the clock has reached.
    // The waits call it at least every kFeedInterval.
    void keepFed();
    void stop();

    static constexpr std::chrono::milliseconds kFeedInterval{20};

  private:
    enum class Source { None, Device, Clock };

    void pullFrames(std::int64_t frames);
    void feedDevice(std::int64_t heard);
    void pullDueByClock(double now);
    void recordSoundCheck();

    const PageSound& page_;
    AudioPull pull_;
    Source source_ = Source::None;
    SoundFeed feed_;              // the output's estimate of the heard frame, or the clock's
    bool outputStalled_ = false;  // the page was told its output stands still
    std::vector<float> chunk_;
    std::int64_t soundCheckFrames_;
    std::vector<float> soundCheck_;
};

}  // namespace platform::web
