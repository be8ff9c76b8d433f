// The grid dissolve: after a pause of 100 ms, every 10 x 10 cell of the screen is lowered by one
// colour index, the cells visited in random order and each exactly once.
#include <array>

#include "core/random.h"
#include "effects/dissolve.h"
#include "screen/screen.h"

namespace effects {

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 20;
constexpr int kCells = kColumns * kRows;  // 640
constexpr int kCellSize = 10;
// Lowering all 640 cells takes a modern machine far less than a frame, so the viewer would see
// only the finished page. One frame for each 20 cells shows it build up over 32 frames (0.46 s),
// the same number whatever the seed.
constexpr int kCellsPerFrame = 20;
constexpr std::uint32_t kPauseMs = 100;

void lowerCell(platform::FrameBuffer& frame, std::uint16_t column, std::uint16_t row) {
    for (int y = 0; y < kCellSize; ++y)
        for (int x = 0; x < kCellSize; ++x) {
            const auto offset =
                static_cast<std::uint16_t>((kCellSize * row + y) * 320 + kCellSize * column + x);
            --frame[offset];
        }
}

}  // namespace

void dissolvegrid(platform::Machine& machine, core::State& state) {
    std::uint16_t check2 = kCells;  // cells still to dissolve
    // One spare column and row of flags, never picked; true while the cell is still whole.
    std::array<std::array<bool, kRows + 1>, kColumns + 1> check;
    for (auto& column : check)
        column.fill(true);
    machine.delay(kPauseMs);
    while (check2 != 0) {
        const std::uint16_t xlc = core::randomBelow(state.seed, kColumns);
        const std::uint16_t xhc = core::randomBelow(state.seed, kRows);
        if (!check[xlc][xhc])
            continue;
        // Each batch of cells begins a frame: the retrace wait comes first, so the pixel work
        // follows it and every scanout shows whole batches.
        if ((kCells - check2) % kCellsPerFrame == 0)
            screen::rasteri(machine);
        --check2;
        check[xlc][xhc] = false;
        lowerCell(machine.frameBuffer(), xlc, xhc);
    }
}

}  // namespace effects
