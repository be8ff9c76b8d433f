// A timed whole-process run of the show on the live machine: how evenly the window presents
// its pictures, how long the figure scene lasts against the clock, and what the process costs.
//
//   printf n2 | SDL_AUDIODRIVER=dummy build-test/bench/intro_live_timing
//
// Prints the presented frame interval (mean, standard deviation, worst) during the dot object
// and during the figure, whose frames all change, the figure's duration (880 frames are
// 12.571 s), and the CPU time of the whole show as a share of one core.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "intro/intro.h"
#include "machines/live/live_machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

void printIntervals(const char* what, const std::vector<Clock::time_point>& presents,
                    Clock::time_point from, Clock::time_point to) {
    std::vector<double> ms;
    for (std::size_t k = 1; k < presents.size(); ++k)
        if (presents[k - 1] >= from && presents[k] <= to)
            ms.push_back(1000 * seconds(presents[k] - presents[k - 1]));
    if (ms.empty())
        return;
    double mean = 0;
    for (double v : ms)
        mean += v / static_cast<double>(ms.size());
    double variance = 0;
    for (double v : ms)
        variance += (v - mean) * (v - mean) / static_cast<double>(ms.size());
    std::printf(
        "%-10s %zu intervals: mean %.3f ms, sd %.3f ms, worst %.3f ms (1/70 s = 14.286 ms)\n", what,
        ms.size(), mean, std::sqrt(variance), *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main() {
    std::mutex mutex;
    std::vector<Clock::time_point> presents;
    std::map<std::string, Clock::time_point, std::less<>> steps;
    std::map<std::string, double, std::less<>> cpu;
    const int code = platform::runOnLiveMachine(
        [&](platform::Machine& machine) {
            return intro::runIntro(
                machine, [&](const intro::Step& step, const core::State&, music::Position) {
                    const std::lock_guard lock(mutex);
                    steps[std::string(step.name)] = Clock::now();
                    cpu[std::string(step.name)] = cpuSeconds();
                });
        },
        [&] {
            const std::lock_guard lock(mutex);
            presents.push_back(Clock::now());
        });
    if (code != 0 || !steps.contains("ending")) {
        std::fprintf(stderr, "the show did not run to its end (exit %d)\n", code);
        return 1;
    }
    std::printf("\n");
    printIntervals("dots", presents, steps["dot-object"], steps["whiten-dot-colour"]);
    printIntervals("figure", presents, steps["figure"], steps["closing-line"]);
    std::printf("figure scene: %.4f s (880 frames at 70 Hz: 12.5714 s)\n",
                seconds(steps["closing-line"] - steps["figure"]));
    const double wall = seconds(steps["ending"] - steps["shut-eye"]);
    std::printf("whole show: %.3f s, CPU %.1f %% of one core\n", wall,
                100 * (cpu["ending"] - cpu["shut-eye"]) / wall);
    return 0;
}
