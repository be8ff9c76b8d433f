// Writes a stream of bytes on a thread of its own (into a file, into an encoder's pipe), so that
// producing the bytes and writing them overlap. The bytes are copied into blocks of a bounded
// queue: a producer faster than the writing waits for room (and stops waiting when the capture
// is interrupted).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace capture {

class BackgroundWriter {
  public:
    // Where the bytes go, block by block, on the writer's thread; it throws CaptureError.
    using Destination = std::function<void(std::span<const std::uint8_t>)>;
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    // At most `queuedBlocks` blocks of kBlockBytes wait at a time.
    explicit BackgroundWriter(Destination destination, std::size_t queuedBlocks = 16);
    ~BackgroundWriter();  // ends the thread once it has written what is queued
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues a copy of `bytes`. Throws the CaptureError of an earlier failed write, or of an
    // interruption while waiting for room.
    void write(std::span<const std::uint8_t> bytes);
    // Writes everything queued and ends the thread. Throws the CaptureError of a failed write,
    // or of an interruption while the writing goes on.
    void finish();

  private:
    using Block = std::vector<std::uint8_t>;

    // Waits until `done()` holds, rethrowing a failed write or throwing on an interruption.
    template <typename Done>
    void waitUntil(std::unique_lock<std::mutex>& lock, Done done);
    void queueFilled();
    void run();
    void stop();
    void rethrowFailure();

    Destination destination_;
    std::size_t queuedBlocks_;
    Block filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> queue_;
    std::vector<Block> spare_;
    bool closing_ = false;
    bool writing_ = false;  // the thread is writing a block it took from the queue
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace capture
