// Who feeds the live sound, and which frame is being heard: the device's pulls while it takes
// them, the clock's pulls while there is no device or it has stalled, and the device again as
// soon as it pulls again, carrying on from the very next frame (the policy is SoundFeed's; this
// adds the two threads' locks). Every time is passed in, so the hand-overs can be driven by a
// made-up clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "machine/machine.h"
#include "platform/sound_feed.h"

namespace platform::live {

// What is known of an open device.
struct DeviceTiming {
    std::int64_t latencyFrames = 0;   // what it and its queue hold after a pull
    std::chrono::nanoseconds period;  // the time one pull plays for
};

class AudioFeed {
  public:
    // Starts at `start`, fed by the device when there is one, else by the clock.
    AudioFeed(AudioPull pull, std::optional<DeviceTiming> device, std::chrono::nanoseconds start);

    // From the device's thread: fills `out`, handed to the device at `now`.
    void deviceFill(std::span<float> out, std::chrono::nanoseconds now);

    // From the clock's thread, every few milliseconds: takes over from a stalled device, and
    // while the clock feeds, pulls what is due by `now`.
    void clockTick(std::chrono::nanoseconds now);

    // The frame heard at `now` (see Machine::audibleFrame).
    std::int64_t heard(std::chrono::nanoseconds now);

    bool fedByDevice();

  private:
    void pullDue(std::chrono::nanoseconds now);  // with pullMutex_ held

    AudioPull pull_;
    std::int64_t latencyFrames_ = 0;

    // Held while pulling and while the feeder changes, so pulls never overlap.
    std::mutex pullMutex_;
    std::vector<float> chunk_;

    // The policy and its estimate of what is heard, read by the intro's thread.
    std::mutex feedMutex_;
    SoundFeed feed_;
};

}  // namespace platform::live
