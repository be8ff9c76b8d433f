#include "capture/background_writer.h"

#include <algorithm>
#include <chrono>

#include "capture/interrupt.h"

namespace capture {

BackgroundWriter::BackgroundWriter(Destination destination, std::size_t queuedBlocks)
    : destination_(std::move(destination)), queuedBlocks_(queuedBlocks) {
    filling_.reserve(kBlockBytes);
    thread_ = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter() {
    stop();
}

void BackgroundWriter::stop() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWriter::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const std::size_t room = kBlockBytes - filling_.size();
        const std::size_t taken = std::min(room, bytes.size());
        filling_.insert(filling_.end(), bytes.begin(),
                        bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        bytes = bytes.subspan(taken);
        if (filling_.size() == kBlockBytes)
            queueFilled();
    }
}

template <typename Done>
void BackgroundWriter::waitUntil(std::unique_lock<std::mutex>& lock, Done done) {
    // A signal does not wake a waiting thread: look for one now and then.
    while (
        !changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return done() || failure_; }))
        throwIfInterrupted();
    rethrowFailure();
}

void BackgroundWriter::queueFilled() {
    std::unique_lock lock(mutex_);
    waitUntil(lock, [this] { return queue_.size() < queuedBlocks_; });
    queue_.push_back(std::move(filling_));
    filling_ = spare_.empty() ? Block{} : std::move(spare_.back());
    if (!spare_.empty())
        spare_.pop_back();
    filling_.clear();
    filling_.reserve(kBlockBytes);
    lock.unlock();
    changed_.notify_all();
}

void BackgroundWriter::finish() {
    if (!filling_.empty())
        queueFilled();
    {
        // Until the thread has written everything: joined only then, when it has nothing left
        // that could hold it, so an interruption is seen however long the destination takes.
        std::unique_lock lock(mutex_);
        waitUntil(lock, [this] { return queue_.empty() && !writing_; });
    }
    stop();
    rethrowFailure();
}

void BackgroundWriter::rethrowFailure() {
    if (failure_)
        std::rethrow_exception(failure_);
}

void BackgroundWriter::run() {
    blockInterrupts();  // the main thread notes them and stops the capture
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
        if (queue_.empty() || failure_)
            return;
        Block block = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        changed_.notify_all();
        try {
            destination_(block);
        } catch (...) {
            lock.lock();
            writing_ = false;
            failure_ = std::current_exception();
            changed_.notify_all();
            return;
        }
        lock.lock();
        writing_ = false;
        spare_.push_back(std::move(block));
        changed_.notify_all();
    }
}

}  // namespace capture
