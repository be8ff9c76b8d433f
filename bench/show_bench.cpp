// The whole show on the virtual machine, from the dialog to the farewell, as fast as it goes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "intro/intro.h"
#include "machines/virtual/virtual_machine.h"

namespace {

void runShow(benchmark::State& bench, bool recordScanouts) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "intro-show-bench";
    std::filesystem::create_directories(dir);
    double shown = 0;
    for (auto _ : bench) {
        const std::vector<platform::Key> answers{{.byte = 'n'}, {.byte = '2'}};
        platform::VirtualMachine vm(
            {.keys = answers, .directory = dir.string(), .recordScanouts = recordScanouts});
        benchmark::DoNotOptimize(intro::runIntro(vm));
        shown += vm.seconds();
    }
    std::filesystem::remove_all(dir);
    // Seconds of show per second of wall time.
    bench.counters["x_real_time"] = benchmark::Counter(shown, benchmark::Counter::kIsRate);
}

void WholeShowNoOutput(benchmark::State& bench) {
    runShow(bench, false);
}
void WholeShowHashingEveryFrame(benchmark::State& bench) {
    runShow(bench, true);
}

BENCHMARK(WholeShowNoOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeShowHashingEveryFrame)->Unit(benchmark::kMillisecond);

}  // namespace
