// The virtual machine's sound rendered on a thread of its own, ahead of the clock: the pull runs
// there, in blocks, until a bounded lead is reached, and take() hands the frames on in their
// order on the machine's thread. The pull sees the same frames in the same order as without it,
// so the sound is the same, bit for bit; only the show no longer waits for the music to render.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "machine/machine.h"

namespace platform {

class SoundAhead {
  public:
    explicit SoundAhead(AudioPull pull);
    ~SoundAhead();  // stops the thread: no pull is made once it returns
    SoundAhead(const SoundAhead&) = delete;
    SoundAhead& operator=(const SoundAhead&) = delete;

    // Fills `out` with the next frames (interleaved stereo), waiting for them to be rendered.
    void take(std::span<float> out);

  private:
    static constexpr std::size_t kBlockFrames = 4096;
    static constexpr std::size_t kBlocksAhead = 12;  // about a second

    void render();

    AudioPull pull_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<float>> ready_;
    std::size_t readyUsed_ = 0;  // samples of ready_.front() already taken
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
