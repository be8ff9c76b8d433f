// How fast the player renders the intro's song, as seconds of music per second of wall time
// ("x_real_time"); the whole show on the virtual machine wants at least 1000. The song is
// pulled as the virtual machine pulls it at each retrace (686 frames). For comparison, the
// library alone at each interpolation filter length (8 is its default and the player's), read in
// the player's steps of 32 frames or in whole pulls.
#include <benchmark/benchmark.h>

#include <libopenmpt/libopenmpt.hpp>

#include <chrono>
#include <ostream>
#include <vector>

#include "core/assets.h"
#include "machine/machine.h"
#include "music/song_renderer.h"

namespace {

constexpr int kSongSeconds = 69;
constexpr std::size_t kPullFrames = 686;

std::string_view tune() {
    return {reinterpret_cast<const char*>(core::assets::tune().data()),
            core::assets::tune().size()};
}

// Runs `renderSong` (one whole song per call) as the benchmark's loop and reports the speed.
template <typename RenderSong>
void measureSong(benchmark::State& bench, RenderSong renderSong) {
    std::chrono::duration<double> elapsed{};
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        renderSong();
        elapsed += std::chrono::steady_clock::now() - start;
    }
    bench.counters["x_real_time"] =
        kSongSeconds * static_cast<double>(bench.iterations()) / elapsed.count();
}

void BM_PlayerRendersTheSong(benchmark::State& bench) {
    std::vector<float> pull(2 * kPullFrames);
    measureSong(bench, [&] {
        bench.PauseTiming();
        music::SongRenderer song(tune());
        bench.ResumeTiming();
        for (std::size_t frames = 0; frames < kSongSeconds * platform::kSampleRate;
             frames += kPullFrames)
            song.render(pull);
        benchmark::DoNotOptimize(pull.data());
    });
}
BENCHMARK(BM_PlayerRendersTheSong)->Unit(benchmark::kMillisecond);

void BM_LibraryRendersTheSong(benchmark::State& bench) {
    const auto readFrames = static_cast<std::size_t>(bench.range(1));
    std::vector<float> pull(2 * readFrames);
    std::ostream quiet(nullptr);
    measureSong(bench, [&] {
        bench.PauseTiming();
        openmpt::module module(tune().data(), tune().size(), quiet);
        module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH,
                                static_cast<std::int32_t>(bench.range(0)));
        bench.ResumeTiming();
        for (std::size_t frames = 0; frames < kSongSeconds * platform::kSampleRate;
             frames += readFrames)
            module.read_interleaved_stereo(platform::kSampleRate, readFrames, pull.data());
        benchmark::DoNotOptimize(pull.data());
    });
}
BENCHMARK(BM_LibraryRendersTheSong)
    ->ArgNames({"filter", "read_frames"})
    ->ArgsProduct({{1, 2, 4, 8}, {music::SongRenderer::kStepFrames, kPullFrames}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
