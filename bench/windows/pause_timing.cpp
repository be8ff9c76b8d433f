// pause-timing: how long the live machine's short pause (half a millisecond, between two polls
// of the music position) really takes on Windows, next to the C++ library's sleep_for, which
// counts whole milliseconds there. Prints the median and the 99th percentile of 2,000 of each.
//   wine build-windows/pause-timing.exe      (or on Windows itself)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "machines/live/ending/quit_signal.h"
#include "machines/live/ending/quit_sleep.h"
#include "machines/live/live_clock.h"

namespace {

using namespace std::chrono_literals;
using platform::live::liveClock;

constexpr std::chrono::nanoseconds kPause = 500us;

void report(const char* name, const std::function<void()>& pause) {
    std::vector<double> taken_us;
    for (int k = 0; k < 2000; ++k) {
        const auto start = liveClock();
        pause();
        taken_us.push_back(std::chrono::duration<double, std::micro>(liveClock() - start).count());
    }
    std::ranges::sort(taken_us);
    std::printf("%-22s median %7.0f us, 99th percentile %7.0f us\n", name,
                taken_us[taken_us.size() / 2], taken_us[taken_us.size() * 99 / 100]);
}

}  // namespace

int main() {
    platform::live::installQuitSignals();
    std::printf("a pause of %lld us:\n", static_cast<long long>(kPause.count() / 1000));
    report("the live machine's", [] { platform::live::sleepUnlessQuit(liveClock() + kPause); });
    report("std::this_thread", [] { std::this_thread::sleep_for(kPause); });
    return 0;
}
