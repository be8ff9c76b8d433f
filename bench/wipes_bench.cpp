// The pixel work of one frame of each wipe, without its retrace wait, at the wipe's heaviest
// frame (all frames of wipes 1, 3, 5, 6, 7, 8 and 10 cost the same).
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/wipes.h"
#include "frame_share.h"
#include "screen/screen.h"

namespace {

struct Bench {
    Bench() {
        screen::buildRowTable(state.putptaulu);
        for (int k = 0; k < platform::kScreenBytes; ++k)
            (*screen)[k] = static_cast<std::uint8_t>(1 + k % 31);
    }
    std::unique_ptr<platform::FrameBuffer> screen = std::make_unique<platform::FrameBuffer>();
    core::State state;
};

template <typename Work>
void measure(benchmark::State& run, Bench& bench, Work work) {
    measureFrameShare(run, [&] {
        work();
        benchmark::DoNotOptimize(bench.screen->data());
        benchmark::ClobberMemory();
    });
}

void EdgeInFrame(benchmark::State& run) {
    Bench b;
    measure(run, b, [&] { effects::edgeInFrame(*b.screen, b.state.putptaulu, 0); });
}

void SquashFrameRow0(benchmark::State& run) {
    Bench b;
    measure(run, b, [&] { effects::squashFrame(*b.screen, b.state.putptaulu, 0); });
}

void CrossSweepCrossingFrame(benchmark::State& run) {
    Bench b;
    const effects::CrossSweep crossing{.row = 100, .column = 100};
    measure(run, b, [&] {
        effects::CrossSweep sweep = crossing;
        effects::crossSweepFrame(*b.screen, b.state.putptaulu, sweep);
    });
}

void CornerReturnFirstFrame(benchmark::State& run) {
    Bench b;
    measure(run, b, [&] { effects::cornerReturnFrame(*b.screen, b.state.putptaulu, 1); });
}

void CentreOutFrame(benchmark::State& run) {
    Bench b;
    measure(run, b, [&] { effects::centreOutFrame(*b.screen, b.state.putptaulu, 0); });
}

// Levels at which every column of both edges touches its pixel; restored before each frame
// (a copy of 1,280 bytes, included in the time).
void WavyFrame(benchmark::State& run, effects::WavyEdges wipe, int upperAbove, int lowerAbove) {
    Bench b;
    effects::waveLevels(b.state);
    const auto first = b.state.ylarivi;
    std::array<std::uint16_t, 320> upper, lower;
    for (int x = 0; x < 320; ++x) {
        upper[x] = static_cast<std::uint16_t>(first[x] + upperAbove);
        lower[x] = static_cast<std::uint16_t>(first[x] + lowerAbove);
    }
    measure(run, b, [&] {
        b.state.ylarivi = upper;
        b.state.alarivi = lower;
        effects::wavyEdgesFrame(*b.screen, b.state, wipe);
    });
}

void WavyCurtainsFrame(benchmark::State& run) {
    WavyFrame(run, effects::WavyEdges::Curtains, 100, 47);
}
void WavyOpeningFrame(benchmark::State& run) {
    WavyFrame(run, effects::WavyEdges::Opening, 120, 27);
}
void WavyClosingFrame(benchmark::State& run) {
    WavyFrame(run, effects::WavyEdges::Closing, 50, 97);
}

void PushDownBarFirstFrame(benchmark::State& run) {
    Bench b;
    measure(run, b, [&] { effects::pushDownBarFrame(*b.screen, b.state.putptaulu, 0); });
}

void ThreeBandClearFrame(benchmark::State& run) {
    Bench b;
    measure(run, b, [&] { effects::threeBandClearFrame(*b.screen, b.state.putptaulu, 0); });
}

BENCHMARK(EdgeInFrame);
BENCHMARK(SquashFrameRow0);
BENCHMARK(CrossSweepCrossingFrame);
BENCHMARK(CornerReturnFirstFrame);
BENCHMARK(CentreOutFrame);
BENCHMARK(WavyCurtainsFrame);
BENCHMARK(WavyOpeningFrame);
BENCHMARK(WavyClosingFrame);
BENCHMARK(PushDownBarFirstFrame);
BENCHMARK(ThreeBandClearFrame);

}  // namespace
