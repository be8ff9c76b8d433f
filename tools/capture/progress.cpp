#include "capture/progress.h"

#include <algorithm>
#include <cstdio>

#include "machine/machine.h"

namespace capture {

Progress::Progress(bool enabled, std::int64_t expectedFrames)
    : enabled_(enabled), expected_(expectedFrames) {}

double Progress::speed(std::int64_t frames) const {
    const std::chrono::duration<double> elapsed = Clock::now() - start_;
    const double shown = static_cast<double>(frames) / platform::kRetracesPerSecond;
    return elapsed.count() > 0 ? shown / elapsed.count() : 0.0;
}

void Progress::frameDone(std::int64_t frames) {
    if (!enabled_)
        return;
    framesDone_ = frames;
    const auto now = Clock::now();
    if (now - shown_ < std::chrono::milliseconds(100))
        return;
    shown_ = now;
    show(frames);
}

void Progress::stage(const std::string& what) {
    if (!enabled_)
        return;
    if (!inStages_)
        show(framesDone_);
    inStages_ = true;
    const std::chrono::duration<double> elapsed = Clock::now() - start_;
    std::fprintf(stderr, "\nintro-capture: %.1f s: %s", elapsed.count(), what.c_str());
    std::fflush(stderr);
}

void Progress::end() {
    if (!enabled_)
        return;
    if (inStages_)
        std::fputs("\n", stderr);
    show(framesDone_);
    std::fputc('\n', stderr);
}

void Progress::show(std::int64_t frames) const {
    std::fprintf(stderr, "\rintro-capture: frame %lld of ~%lld, %.0fx real time ",
                 static_cast<long long>(frames),
                 static_cast<long long>(std::max(frames, expected_)), speed(frames));
    std::fflush(stderr);
}

}  // namespace capture
