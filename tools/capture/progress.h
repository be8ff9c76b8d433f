// A one-line progress display on stderr: frames done of the expected total and the speed as a
// multiple of real time, refreshed a few times a second.
#pragma once

#include <chrono>
#include <cstdint>

namespace capture {

class Progress {
  public:
    // Shows nothing unless `enabled`. The whole show is a little under 4,800 frames.
    Progress(bool enabled, std::int64_t expectedFrames);

    void frameDone(std::int64_t frames);
    // Ends the line.
    void end(std::int64_t frames);

    // The speed so far as a multiple of real time.
    double speed(std::int64_t frames) const;

  private:
    using Clock = std::chrono::steady_clock;

    void show(std::int64_t frames) const;

    bool enabled_;
    std::int64_t expected_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point shown_ = start_;
};

}  // namespace capture
