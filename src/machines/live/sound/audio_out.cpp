#include "machines/live/sound/audio_out.h"

#include <pthread.h>

#include <string_view>

#include "machines/live/live_clock.h"
#include "machines/live/quiet_libraries.h"
#include "machines/live/sdl_subsystems.h"

namespace platform::live {
namespace {

using namespace std::chrono_literals;

constexpr int kDeviceBufferFrames = 1024;
// The device is taken to hold two buffers after each callback: the one playing and the one just
// filled. SDL2 has no exact latency query.
constexpr int kDeviceBuffersHeld = 2;
constexpr std::chrono::nanoseconds kClockStep = 5ms;

// SDL's dummy driver (SDL_AUDIODRIVER=dummy: no sound) plays the samples nowhere, at the pace of
// its own sleeps of a buffer's length in whole milliseconds, which wine's coarse sleeps stretch
// by a few per cent: the clock feeds in its place, as for a show in silence.
bool playsNowhere() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::string_view(driver) == "dummy";
}

}  // namespace

bool AudioOut::start(AudioPull pull, AudioOutput output) {
    stop();
    stopping_ = false;
    const std::optional<DeviceTiming> device =
        output == AudioOutput::Device ? openDevice() : std::nullopt;
    feed_ = std::make_unique<AudioFeed>(std::move(pull), device, liveClock());
    if (device)
        SDL_PauseAudioDevice(device_, 0);
    clock_ = std::thread(&AudioOut::paceByClock, this);
    return device || output == AudioOutput::Silent || playingNowhere_;
}

std::optional<DeviceTiming> AudioOut::openDevice() {
    const QuietLibraries quiet;
    playingNowhere_ = false;
    if (!startSdlSubsystem(SDL_INIT_AUDIO))
        return std::nullopt;
    if (playsNowhere()) {
        stopSdlSubsystem(SDL_INIT_AUDIO);
        playingNowhere_ = true;
        return std::nullopt;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &AudioOut::deviceCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        stopSdlSubsystem(SDL_INIT_AUDIO);
        return std::nullopt;
    }
    const std::chrono::nanoseconds buffer{std::int64_t{obtained.samples} * 1'000'000'000 /
                                          kSampleRate};
    return DeviceTiming{.latencyFrames = std::int64_t{kDeviceBuffersHeld} * obtained.samples,
                        .period = buffer};
}

void AudioOut::closeDevice() {
    if (device_ == 0)
        return;
    const QuietLibraries quiet;
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    stopSdlSubsystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void AudioOut::deviceCallback(void* self, Uint8* stream, int bytes) {
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(bytes) / sizeof(float));
    static_cast<AudioOut*>(self)->feed_->deviceFill(out, liveClock());
}

void AudioOut::paceByClock() {
    ::pthread_setname_np(::pthread_self(), "intro-sound");
    std::unique_lock lock(clockMutex_);
    while (!clockWake_.wait_for(lock, kClockStep, [this] { return stopping_; }))
        feed_->clockTick(liveClock());
}

std::int64_t AudioOut::audibleFrame() {
    return feed_ ? feed_->heard(liveClock()) : -1;
}

void AudioOut::stop() {
    {
        const std::lock_guard lock(clockMutex_);
        stopping_ = true;
    }
    clockWake_.notify_all();
    if (clock_.joinable())
        clock_.join();
    closeDevice();
    feed_.reset();
}

}  // namespace platform::live
