// The display thread's own work per frame: a scanout converted into the window's pixels, for a
// GPU's texture (320 x 200) or scaled into the window's memory when there is no GPU.
#include <benchmark/benchmark.h>

#include <vector>

#include "machines/live/window/picture_scaler.h"
#include "platform/scanout_colours.h"

namespace {

platform::Scanout patternedScanout() {
    platform::Scanout scanout;
    for (std::size_t i = 0; i < scanout.pixels.size(); ++i)
        scanout.pixels[i] = static_cast<std::uint8_t>(i * 7);
    for (std::size_t i = 0; i < scanout.colours.size(); ++i)
        scanout.colours[i] = static_cast<std::uint8_t>(i % 64);
    return scanout;
}

void BM_ScanoutToPixels(benchmark::State& state) {
    const platform::Scanout scanout = patternedScanout();
    constexpr std::size_t kPitch = platform::kScreenWidth * 4;
    std::vector<std::uint8_t> rows(platform::kScreenHeight * kPitch);
    for (auto _ : state) {
        platform::scanoutToPixels(scanout, rows.data(), kPitch);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanoutToPixels);

// Arguments: the picture's width and height in the window.
void BM_PictureScaler(benchmark::State& state) {
    const platform::Scanout scanout = patternedScanout();
    const auto colours = platform::pixelColours(scanout.colours);
    const platform::live::Size area{static_cast<int>(state.range(0)),
                                    static_cast<int>(state.range(1))};
    const std::size_t pitch = 4 * static_cast<std::size_t>(area.width);
    std::vector<std::uint8_t> rows(pitch * static_cast<std::size_t>(area.height));
    platform::live::PictureScaler scaler;
    for (auto _ : state) {
        scaler.draw(scanout, colours, area, rows.data(), pitch);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PictureScaler)->Args({640, 480})->Args({1280, 960})->Args({1600, 1200});

}  // namespace
