// The display thread's own work per frame: a scanout converted into the window's pixels.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scanout_colours.h"

namespace {

void BM_ScanoutToPixels(benchmark::State& state) {
    platform::Scanout scanout;
    for (std::size_t i = 0; i < scanout.pixels.size(); ++i)
        scanout.pixels[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < scanout.colours.size(); ++i)
        scanout.colours[i] = static_cast<std::uint8_t>(i % 64);
    constexpr std::size_t kPitch = platform::kScreenWidth * 4;
    std::vector<std::uint8_t> rows(platform::kScreenHeight * kPitch);
    for (auto _ : state) {
        platform::scanoutToPixels(scanout, rows.data(), kPitch);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanoutToPixels);

}  // namespace
