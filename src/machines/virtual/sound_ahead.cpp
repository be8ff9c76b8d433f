/*
 * Blocks of samples pass from a rendering thread to the caller of take() through one queue; its
 * mutex also guards the stop flag, and one condition variable announces both a new block and a
 * freed place. The destructor joins the thread, so no take() may still be running then.
 */
#include "machines/virtual/sound_ahead.h"

#include <algorithm>

#include "platform/thread_signals.h"

namespace platform {

SoundAhead::SoundAhead(AudioPull pull) : pull_(std::move(pull)) {
    thread_ = std::thread([this] { render(); });
}

SoundAhead::~SoundAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SoundAhead::render() {
    // Signals are for the program's own threads: a capture notes them on its main thread.
    refuseSignalsOnThisThread();
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || ready_.size() < kBlocksAhead; });
        if (stopping_)
            return;
        // The pull runs unlocked, so take() can go on emptying finished blocks; a stop waits for a
        // pull under way.
        lock.unlock();
        std::vector<float> block(2 * kBlockFrames);
        pull_(block);
        lock.lock();
        ready_.push_back(std::move(block));
        changed_.notify_all();
    }
}

void SoundAhead::take(std::span<float> out) {
    std::unique_lock lock(mutex_);
    while (!out.empty()) {
        changed_.wait(lock, [this] { return !ready_.empty(); });
        const std::vector<float>& block = ready_.front();
        // A request may end inside a block or span several; readyUsed_ keeps the place between
        // calls.
        const std::size_t count = std::min(out.size(), block.size() - readyUsed_);
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(readyUsed_), count, out.begin());
        readyUsed_ += count;
        out = out.subspan(count);
        if (readyUsed_ == block.size()) {
            ready_.pop_front();
            readyUsed_ = 0;
            changed_.notify_all();
        }
    }
}

}  // namespace platform
