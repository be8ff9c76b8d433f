// Whole captures of the show, as a multiple of real time ("x_real_time": seconds of show
// recorded per second of wall time), for each kind of output.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "capture/capture.h"

namespace {

namespace fs = std::filesystem;

using Configure = std::function<void(capture::CaptureOptions&, const fs::path&)>;

void measureCapture(benchmark::State& run, const Configure& configure) {
    std::string pattern = (fs::temp_directory_path() / "capture-bench-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    std::int64_t frames = 0;
    for (auto _ : run) {
        capture::CaptureOptions options;
        configure(options, folder);
        const auto result = capture::capture(options);
        if (!result.ok) {
            run.SkipWithError(result.error.c_str());
            break;
        }
        frames += result.frames;
        fs::remove_all(folder);  // as for a first capture: no old files to replace
        fs::create_directory(folder);
    }
    fs::remove_all(folder);
    run.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) / 70.0, benchmark::Counter::kIsRate);
}

void BM_CaptureRawWithWav(benchmark::State& run) {
    measureCapture(run, [](auto& o, const fs::path& dir) { o.raw = dir / "show.raw"; });
}

void BM_CaptureVideo(benchmark::State& run) {
    measureCapture(run, [](auto& o, const fs::path& dir) { o.video = dir / "show.mkv"; });
}

void BM_CaptureMp4(benchmark::State& run) {
    measureCapture(run, [](auto& o, const fs::path& dir) { o.mp4 = dir / "show.mp4"; });
}

}  // namespace

BENCHMARK(BM_CaptureRawWithWav)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CaptureVideo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CaptureMp4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
