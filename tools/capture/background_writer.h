// Writes a stream of bytes into a file on a thread of its own, so that producing the bytes and
// writing them overlap. The bytes are copied into blocks of a bounded queue: a producer faster
// than the file waits for room.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "capture/output_file.h"

namespace capture {

class BackgroundWriter {
  public:
    explicit BackgroundWriter(OutputFile& file);
    ~BackgroundWriter();  // ends the thread once it has written what is queued
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues a copy of `bytes`. Throws the CaptureError of an earlier failed write.
    void write(std::span<const std::uint8_t> bytes);
    // Writes everything queued and ends the thread. Throws the CaptureError of a failed write.
    void finish();

  private:
    using Block = std::vector<std::uint8_t>;
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    static constexpr std::size_t kQueuedBlocks = 16;

    void queueFilled();
    void run();
    void stop();
    void rethrowFailure();

    OutputFile& file_;
    Block filling_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> queue_;
    std::vector<Block> spare_;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace capture
