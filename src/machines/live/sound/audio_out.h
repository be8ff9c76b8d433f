// Sound for the live machine: the pull function feeds an SDL audio device at 48 kHz stereo, or,
// without one (none wanted, none could be opened, or it stopped taking samples for a while), a
// thread that pulls at the pace of the clock. Either way the audible frame keeps advancing.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "machine/machine.h"
#include "machines/live/sound/audio_feed.h"

namespace platform::live {

class AudioOut {
  public:
    AudioOut() = default;
    ~AudioOut() { stop(); }
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // False when a device was wanted and none could be opened: the sound then goes nowhere.
    // SDL's dummy driver counts as no device, asked for: the clock paces the sound.
    bool start(AudioPull pull, AudioOutput output);
    std::int64_t audibleFrame();
    void stop();

  private:
    static void deviceCallback(void* self, Uint8* stream, int bytes);
    std::optional<DeviceTiming> openDevice();
    void closeDevice();
    // The clock thread's loop, until stop().
    void paceByClock();

    SDL_AudioDeviceID device_ = 0;
    bool playingNowhere_ = false;      // the driver asked for plays nowhere (openDevice)
    std::unique_ptr<AudioFeed> feed_;  // from start() to stop()

    std::mutex clockMutex_;
    std::condition_variable clockWake_;
    bool stopping_ = false;
    std::thread clock_;
};

}  // namespace platform::live
