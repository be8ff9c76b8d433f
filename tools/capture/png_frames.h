// The frames of a lossless video as PNG pictures, encoded on worker threads while the show runs
// on, and handed on in their order on the thread that gives the frames. At most a few frames a
// worker are in flight: a show faster than the workers waits for them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "machine/machine.h"

namespace capture {

class PngFrames {
  public:
    using Output = std::function<void(std::span<const std::uint8_t>)>;  // one PNG file

    explicit PngFrames(Output output);
    ~PngFrames();  // ends the workers; frames not handed on are dropped
    PngFrames(const PngFrames&) = delete;
    PngFrames& operator=(const PngFrames&) = delete;

    // Queues the frame; hands on the frames finished so far. Rethrows a worker's failure.
    void frame(const platform::Scanout& scanout);
    // Hands on every frame left. Rethrows a worker's failure.
    void finish();

  private:
    struct Job {
        std::int64_t index = 0;
        platform::Scanout scanout;
    };
    using Png = std::vector<std::uint8_t>;

    // Hands on what is ready, waiting until at most `inFlight` frames are unfinished.
    void handOnUntil(std::int64_t inFlight);
    void work();
    void stop();

    Output output_;
    std::size_t maxInFlight_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::map<std::int64_t, Png> done_;
    std::exception_ptr failure_;
    std::int64_t queued_ = 0;
    std::int64_t handedOn_ = 0;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace capture
