#include "platform/live/audio_out.h"

#include <algorithm>

#include "platform/live/sdl_subsystems.h"
#include "platform/live/sound_library_quiet.h"

namespace platform::live {
namespace {

using namespace std::chrono_literals;

constexpr int kDeviceBufferFrames = 1024;
// The device is taken to hold two buffers after each callback: the one playing and the one just
// filled. SDL2 has no exact latency query.
constexpr int kDeviceBuffersHeld = 2;
// Without callbacks for this long (or four buffers, if longer) the device counts as stalled.
constexpr std::chrono::nanoseconds kMinimumStall = 500ms;
constexpr std::chrono::nanoseconds kClockStep = 5ms;
// The clock renders this far ahead of what it says is heard, so that every frame up to the
// heard one has been pulled between two steps.
constexpr std::int64_t kClockLeadFrames = kSampleRate / 100;

}  // namespace

std::chrono::nanoseconds AudioOut::now() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

bool AudioOut::start(AudioPull pull, AudioOutput output) {
    stop();
    pull_ = std::move(pull);
    position_ = {};
    stopping_ = false;
    const std::chrono::nanoseconds started = now();
    const bool heard = output == AudioOutput::Device && openDevice();
    if (heard) {
        lastCallback_ = started;
        position_.anchor(-deviceLatencyFrames_, started);
        source_ = Source::Device;
        SDL_PauseAudioDevice(device_, 0);
    } else {
        position_.anchor(0, started);
        source_ = Source::Clock;
        const std::lock_guard pulling(pullMutex_);
        pullDueFrames(started);
    }
    clock_ = std::thread(&AudioOut::paceByClock, this);
    return heard || output == AudioOutput::Silent;
}

bool AudioOut::openDevice() {
    quietSoundLibraries();
    if (!startSdlSubsystem(SDL_INIT_AUDIO))
        return false;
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
        return false;
    }
    deviceLatencyFrames_ = std::int64_t{kDeviceBuffersHeld} * obtained.samples;
    const std::chrono::nanoseconds buffer{std::int64_t{obtained.samples} * 1'000'000'000 /
                                          kSampleRate};
    stallLimit_ = std::max(kMinimumStall, 4 * buffer);
    return true;
}

void AudioOut::closeDevice() {
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    stopSdlSubsystem(SDL_INIT_AUDIO);
    device_ = 0;
}

void AudioOut::deviceCallback(void* self, Uint8* stream, int bytes) {
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(bytes) / sizeof(float));
    static_cast<AudioOut*>(self)->fillFromDevice(out);
}

void AudioOut::fillFromDevice(std::span<float> out) {
    std::unique_lock pulling(pullMutex_, std::defer_lock);
    if (source_ == Source::Device)
        pulling.lock();
    if (source_ != Source::Device) {  // the clock has taken over: the device only plays silence
        std::ranges::fill(out, 0.0f);
        return;
    }
    pull_(out);
    const std::chrono::nanoseconds handed = now();
    const std::lock_guard lock(positionMutex_);
    position_.pulled(static_cast<std::int64_t>(out.size() / 2));
    position_.anchor(position_.pulled() - deviceLatencyFrames_, handed);
    lastCallback_ = handed;
}

void AudioOut::paceByClock() {
    std::unique_lock lock(clockMutex_);
    while (!clockWake_.wait_for(lock, kClockStep, [this] { return stopping_; })) {
        const std::chrono::nanoseconds time = now();
        const std::lock_guard pulling(pullMutex_);
        if (source_ == Source::Device) {
            if (!deviceStalled(time))
                continue;
            const std::lock_guard position(positionMutex_);
            position_.anchor(position_.heard(time), time);
            source_ = Source::Clock;
        }
        pullDueFrames(time);
    }
}

bool AudioOut::deviceStalled(std::chrono::nanoseconds time) {
    const std::lock_guard lock(positionMutex_);
    return time - lastCallback_ > stallLimit_;
}

void AudioOut::pullDueFrames(std::chrono::nanoseconds time) {
    std::int64_t frames = 0;
    {
        const std::lock_guard lock(positionMutex_);
        frames = position_.due(time) + kClockLeadFrames - position_.pulled();
    }
    if (frames <= 0)
        return;
    chunk_.resize(static_cast<std::size_t>(frames) * 2);
    pull_(chunk_);
    const std::lock_guard lock(positionMutex_);
    position_.pulled(frames);
}

std::int64_t AudioOut::audibleFrame() {
    if (source_ == Source::None)
        return -1;
    const std::lock_guard lock(positionMutex_);
    return position_.heard(now());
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
    source_ = Source::None;
    pull_ = nullptr;
}

}  // namespace platform::live
