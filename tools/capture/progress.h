// A progress display on stderr: while the show runs, one line with the frames done of the
// expected total and the speed as a multiple of real time, refreshed a few times a second; then
// a line for each stage that follows (the encoders finishing, the checks of their files).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace capture {

class Progress {
  public:
    // Shows nothing unless `enabled`. The whole show is a little under 4,800 frames.
    Progress(bool enabled, std::int64_t expectedFrames);

    void frameDone(std::int64_t frames);
    // A stage after the show (an encoder finishing, a check), shown on its own line.
    void stage(const std::string& what);
    // Ends the line, showing the frames done, however the capture ended.
    void end();

    // The speed so far as a multiple of real time.
    double speed(std::int64_t frames) const;

  private:
    using Clock = std::chrono::steady_clock;

    void show(std::int64_t frames) const;

    bool enabled_;
    std::int64_t expected_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point shown_ = start_;
    bool inStages_ = false;
    std::int64_t framesDone_ = 0;
};

}  // namespace capture
