// Runs a benchmark's loop and reports the work of one iteration as a share of one 1/70 s frame,
// in percent, as the counter "frame_percent" (printed with SI prefixes: 13.5m is 0.0135 %).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "machine/machine.h"

template <typename Work>
void measureFrameShare(benchmark::State& run, Work work) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : run)
        work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double perIteration = elapsed.count() / static_cast<double>(run.iterations());
    run.counters["frame_percent"] = 100.0 * perIteration * platform::kRetracesPerSecond;
}
