// The pixel work of the grid dissolve and of one randomly revealed text line, each reported as
// the percentage of a 1/70 s frame it takes ("frame_percent"). The virtual machine is left out
// of the graphics mode, so its waits only move its clock and record nothing: what is measured
// is the scenes' own work (the picks, the flag tests, the pixel writes).
#include <benchmark/benchmark.h>

#include <array>

#include "core/state.h"
#include "effects/dissolve.h"
#include "effects/writer.h"
#include "frame_share.h"
#include "machines/virtual/virtual_machine.h"

namespace {

void BM_DissolveWholeScreen(benchmark::State& bench) {
    platform::VirtualMachine vm;
    core::State state;
    state.seed = 0x2468ACE1u;  // runs on from one iteration to the next: many seeds averaged
    measureFrameShare(bench, [&] {
        effects::dissolvegrid(vm, state);
        benchmark::DoNotOptimize(vm.frameBuffer().data());
    });
}
BENCHMARK(BM_DissolveWholeScreen);

// The heaviest line: every position a glyph inked over its whole cell.
void BM_RevealOneLine(benchmark::State& bench) {
    platform::VirtualMachine vm;
    core::State state;
    state.FONTTITAULU.fill(1);
    state.seed = 0x13579BDFu;
    std::array<std::uint8_t, effects::kLineLength> line;
    line.fill('a');
    measureFrameShare(bench, [&] {
        effects::writeText(vm, state, line, 24, 8, 39, effects::WriteMode::RandomReveal);
        benchmark::DoNotOptimize(vm.frameBuffer().data());
    });
}
BENCHMARK(BM_RevealOneLine);

}  // namespace
