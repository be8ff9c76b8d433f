// Sound for the live machine: the pull function feeds an SDL audio device at 48 kHz stereo, or,
// without one (none wanted, none could be opened, or it stopped taking samples), a thread that
// pulls at the pace of the wall clock. Either way the audible frame keeps advancing.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/live/audible_position.h"
#include "platform/machine.h"

namespace platform::live {

class AudioOut {
  public:
    AudioOut() = default;
    ~AudioOut() { stop(); }
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // False when a device was wanted and none could be opened: the sound then goes nowhere.
    bool start(AudioPull pull, AudioOutput output);
    std::int64_t audibleFrame();
    void stop();

  private:
    enum class Source { None, Device, Clock };

    static void deviceCallback(void* self, Uint8* stream, int bytes);
    void fillFromDevice(std::span<float> out);
    bool openDevice();
    void closeDevice();
    // The clock thread: watches the device and, once there is none, pulls what is due.
    void paceByClock();
    void pullDueFrames(std::chrono::nanoseconds time);  // with pullMutex_ held
    bool deviceStalled(std::chrono::nanoseconds time);

    static std::chrono::nanoseconds now();

    AudioPull pull_;
    SDL_AudioDeviceID device_ = 0;
    std::int64_t deviceLatencyFrames_ = 0;  // what the device and its queue hold after a callback
    std::chrono::nanoseconds stallLimit_{0};

    // Held while pulling and while the source changes, so pulls never overlap and the device
    // cannot pull once the clock has taken over.
    std::mutex pullMutex_;
    std::atomic<Source> source_{Source::None};
    std::vector<float> chunk_;

    // The estimate of what is heard, read by the intro's thread.
    std::mutex positionMutex_;
    AudiblePosition position_;
    std::chrono::nanoseconds lastCallback_{0};

    std::mutex clockMutex_;
    std::condition_variable clockWake_;
    bool stopping_ = false;
    std::thread clock_;
};

}  // namespace platform::live
