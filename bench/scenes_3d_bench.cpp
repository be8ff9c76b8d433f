// The cost of one frame of each 3-D scene, as a share of the 1/70 s that a frame may take.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "effects/angles.h"
#include "effects/dots.h"
#include "effects/figure.h"
#include "effects/sincos.h"
#include "machines/virtual/virtual_machine.h"
#include "screen/screen.h"

namespace {

// Runs `frame` (which does `framesPerRun` frames) under the benchmark's loop and reports
// "frame_ppm": the time of one frame in millionths of the 1/70 s that a frame may take.
template <typename Frame>
void measureFrames(benchmark::State& bench, double framesPerRun, Frame frame) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : bench)
        frame();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double secondsPerFrame =
        elapsed.count() / (static_cast<double>(bench.iterations()) * framesPerRun);
    bench.counters["frame_ppm"] = secondsPerFrame * platform::kRetracesPerSecond * 1e6;
}

// The whole dot-object scene on a machine outside graphics mode, where a retrace wait costs
// next to nothing: matrix, panel edge, 26 transforms, 52 plots a frame.
void DotObjectFrame(benchmark::State& bench) {
    auto state = std::make_unique<core::State>();
    effects::calcsincos(*state);
    screen::buildRowTable(state->putptaulu);
    effects::loadDotObject(*state);
    state->apuy = 40;
    platform::VirtualMachine vm;
    measureFrames(bench, 172 + 400 + 299, [&] {
        effects::dotObject(vm, *state);
        benchmark::DoNotOptimize(vm.frameBuffer().data());
    });
}
BENCHMARK(DotObjectFrame)->Unit(benchmark::kMicrosecond);

// One figure frame without its retrace wait: 19 transforms, the waving step, 44 lines.
void FigureFrame(benchmark::State& bench) {
    auto state = std::make_unique<core::State>();
    effects::calcsincos(*state);
    effects::loadFigure(*state);
    state->per = 10;
    state->zoom = 0.8;
    state->kx = state->ky = state->kz = 151;
    effects::calc3d(*state);
    auto screen = std::make_unique<platform::FrameBuffer>();
    measureFrames(bench, 1, [&] {
        effects::calc3d(*state);
        effects::dotheheilutus(*state);
        effects::drawcube(*screen, *state);
        effects::advanceAngles(*state);
        benchmark::DoNotOptimize(screen->data());
    });
}
BENCHMARK(FigureFrame);

}  // namespace
