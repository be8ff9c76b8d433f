// One pass of the largest fade (entries 1..255) with the upload that follows it, and the bank
// build, each as a share of a 1/70 s frame.
#include <benchmark/benchmark.h>

#include <array>

#include "frame_share.h"
#include "machines/virtual/virtual_machine.h"
#include "screen/palette.h"
#include "screen/screen.h"

namespace {

// A table in which every component of entries 1..255 differs from the target, so a pass
// changes all 765 of them; restored before each pass (a copy of 768 bytes, included).
core::Palette farFromTarget() {
    core::Palette palette;
    for (int k = 0; k < 256; ++k)
        palette[k] = {static_cast<std::uint8_t>(63 - k % 32), 5, 60};
    return palette;
}

void FadePass255WithUpload(benchmark::State& run) {
    platform::VirtualMachine vm;
    core::State state;
    const core::Palette start = farFromTarget();
    state.apured = 0, state.apugreen = 40, state.apublue = 43;
    std::array<screen::FadeEntry, 255> entries;
    for (int k = 0; k < 255; ++k)
        entries[k] = {static_cast<std::uint8_t>(k + 1), screen::FadeTarget::A};
    measureFrameShare(run, [&] {
        state.paletti = start;
        state.eimuutoksia = true;
        screen::fadestep(state, entries);
        screen::setpalette(vm, state.paletti);
        benchmark::DoNotOptimize(vm.colours().data());
    });
}

void Makebanks(benchmark::State& run) {
    core::State state;
    state.paletti = farFromTarget();
    measureFrameShare(run, [&] {
        screen::makebanks(state);
        benchmark::DoNotOptimize(state.paletti.data());
    });
}

BENCHMARK(FadePass255WithUpload);
BENCHMARK(Makebanks);

}  // namespace
