#include "effects/wipes.h"

#include <cmath>
#include <cstring>

#include "screen/screen.h"

namespace effects {
namespace {

constexpr std::uint8_t kBankUp = 32;
constexpr std::uint8_t kBankDown = static_cast<std::uint8_t>(-32);  // 224: -32 modulo 256
constexpr int kWidth = platform::kScreenWidth;
constexpr int kHeight = platform::kScreenHeight;

std::uint8_t& pixel(platform::FrameBuffer& screen, const core::RowTable& rows, int x, int y) {
    return screen[static_cast<std::uint16_t>(rows[y] + x)];
}

void shift(std::uint8_t& pixel, std::uint8_t by) {
    pixel = static_cast<std::uint8_t>(pixel + by);
}

// Shifts rows count - 1 down to 0 of column x.
void shiftColumn(platform::FrameBuffer& screen, const core::RowTable& rows, int x, int count,
                 std::uint8_t by) {
    for (int y = count - 1; y >= 0; --y)
        shift(pixel(screen, rows, x, y), by);
}

// Shifts columns count - 1 down to 0 of row y.
void shiftRow(platform::FrameBuffer& screen, const core::RowTable& rows, int y, int count,
              std::uint8_t by) {
    for (int x = count - 1; x >= 0; --x)
        shift(pixel(screen, rows, x, y), by);
}

// Sets columns x and x + 1 of rows bottom down to top to colour 0.
void clearColumnPair(platform::FrameBuffer& screen, const core::RowTable& rows, int x, int bottom,
                     int top) {
    for (int y = bottom; y >= top; --y)
        pixel(screen, rows, x, y) = pixel(screen, rows, x + 1, y) = 0;
}

void copyRow(platform::FrameBuffer& screen, const core::RowTable& rows, int from, int to) {
    std::memcpy(&screen[rows[to]], &screen[rows[from]], kWidth);
}

// Outward the position runs up to `last`, stays there for one more frame and turns back.
void advance(std::uint16_t& position, bool& outward, std::uint16_t last) {
    if (!outward)
        --position;
    else if (position == last)
        outward = false;
    else
        ++position;
}

// The frames of a wipe: each one retrace wait, then that frame's pixel work.
template <typename Work>
void everyFrame(platform::Machine& machine, int frames, Work work) {
    for (int k = 0; k < frames; ++k) {
        screen::rasteri(machine);
        work(static_cast<std::uint16_t>(k));
    }
}

// One edge of a wavy wipe: a column whose level lies in lowest..highest touches the pixel at row
// level + rowOffset; every level then moves by step.
struct WavyEdge {
    std::uint16_t lowest;
    std::uint16_t highest;
    std::int16_t rowOffset;
    std::int16_t step;
};

// What a wavy wipe does to a pixel: paint it in `value` or add `value` to it.
struct PixelWork {
    bool shift;
    std::uint8_t value;
};

struct WavyWipe {
    WavyEdge upper;
    WavyEdge lower;
    PixelWork work;
};

// The upper edges test T > 83 (curtains, closing) or T <= 243 (opening), the lower ones B < 200;
// rows are T - 84 above and B or B + 10 below.
constexpr WavyWipe kWavyWipes[] = {
    {{84, 0xFFFF, -84, +1}, {0, 199, 0, -1}, {false, 2}},      // curtains
    {{0, 243, -84, -1}, {0, 199, 10, +1}, {true, kBankDown}},  // opening
    {{84, 0xFFFF, -84, +1}, {0, 199, 10, -1}, {false, 34}},    // closing
};

void passEdge(platform::FrameBuffer& screen, const core::RowTable& rows,
              std::array<std::uint16_t, kWidth>& levels, const WavyEdge& edge, PixelWork work) {
    for (int x = kWidth - 1; x >= 0; --x) {
        std::uint16_t& level = levels[x];
        if (level >= edge.lowest && level <= edge.highest) {
            std::uint8_t& p =
                pixel(screen, rows, x, static_cast<std::uint16_t>(level + edge.rowOffset));
            if (work.shift)
                shift(p, work.value);
            else
                p = work.value;
        }
        level = static_cast<std::uint16_t>(level + edge.step);
    }
}

void wavyWipe(platform::Machine& machine, core::State& state, WavyEdges wipe, int frames) {
    everyFrame(machine, frames,
               [&](std::uint16_t) { wavyEdgesFrame(machine.frameBuffer(), state, wipe); });
}

}  // namespace

void edgeInFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t k) {
    shiftColumn(screen, rows, k, kHeight, kBankUp);
    shiftColumn(screen, rows, kWidth - 1 - k, kHeight, kBankUp);
}

// Each pair of columns of row r goes into the rows r .. r + n - 1 below it; copying row r whole
// into each of those rows writes the same bytes.
void squashFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t r) {
    const int n = (201 - r) / 2;
    for (int y = r + 1; y < r + n; ++y)
        copyRow(screen, rows, r, y);
}

void crossSweepFrame(platform::FrameBuffer& screen, const core::RowTable& rows, CrossSweep& sweep) {
    shiftRow(screen, rows, sweep.row, kWidth, sweep.rowOutward ? kBankUp : kBankDown);
    shiftColumn(screen, rows, sweep.column, kHeight, sweep.columnOutward ? kBankUp : kBankDown);
    advance(sweep.row, sweep.rowOutward, kHeight - 1);
    advance(sweep.column, sweep.columnOutward, kWidth - 1);
}

void cornerReturnFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t j) {
    const int c = 240 - j, r = 200 - j;
    shiftColumn(screen, rows, c, r, kBankDown);
    shiftRow(screen, rows, r, c + 1, kBankDown);
}

void centreOutFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t k) {
    shiftColumn(screen, rows, 159 - k, kHeight, kBankDown);
    shiftColumn(screen, rows, 160 + k, kHeight, kBankDown);
}

void waveLevels(core::State& state) {
    double arx = 0.0;
    for (int i = 0; i < kWidth; ++i) {
        arx += 0.1;
        state.ylarivi[i] = static_cast<std::uint16_t>(std::round(12.0 * std::sin(arx) + 64.0));
        state.alarivi[i] = static_cast<std::uint16_t>(state.ylarivi[i] + 147);
    }
}

void wavyEdgesFrame(platform::FrameBuffer& screen, core::State& state, WavyEdges wipe) {
    const WavyWipe& w = kWavyWipes[static_cast<int>(wipe)];
    passEdge(screen, state.putptaulu, state.ylarivi, w.upper, w.work);
    passEdge(screen, state.putptaulu, state.alarivi, w.lower, w.work);
}

// Rows are copied from the bottom up, so nothing is copied twice.
void pushDownBarFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t k) {
    if (k > 157)
        return;
    for (int y = 177; y >= k + 20; --y)
        copyRow(screen, rows, y, y + 1);
}

void threeBandClearFrame(platform::FrameBuffer& screen, const core::RowTable& rows,
                         std::uint16_t k) {
    clearColumnPair(screen, rows, 2 * k, 19, 0);
    clearColumnPair(screen, rows, 318 - 2 * k, 178, 20);
    clearColumnPair(screen, rows, 2 * k, 199, 179);
}

void wipe1EdgeIn(platform::Machine& machine, core::State& state) {
    everyFrame(machine, 160,
               [&](std::uint16_t k) { edgeInFrame(machine.frameBuffer(), state.putptaulu, k); });
}

void wipe2Squash(platform::Machine& machine, core::State& state) {
    everyFrame(machine, 200, [&](std::uint16_t k) {
        squashFrame(machine.frameBuffer(), state.putptaulu, static_cast<std::uint16_t>(199 - k));
    });
}

void wipe3CrossSweep(platform::Machine& machine, core::State& state) {
    screen::rasteri(machine);
    CrossSweep sweep;
    everyFrame(machine, 400, [&](std::uint16_t) {
        crossSweepFrame(machine.frameBuffer(), state.putptaulu, sweep);
    });
}

void wipe4CornerReturn(platform::Machine& machine, core::State& state) {
    everyFrame(machine, 200, [&](std::uint16_t k) {
        cornerReturnFrame(machine.frameBuffer(), state.putptaulu,
                          static_cast<std::uint16_t>(k + 1));
    });
}

void wipe5CentreOut(platform::Machine& machine, core::State& state) {
    everyFrame(machine, 160,
               [&](std::uint16_t k) { centreOutFrame(machine.frameBuffer(), state.putptaulu, k); });
}

void computeWaveLevels(platform::Machine& machine, core::State& state) {
    screen::rasteri(machine);
    screen::setpalette(machine, state.paletti);
    waveLevels(state);
}

void wipe6WavyCurtains(platform::Machine& machine, core::State& state) {
    wavyWipe(machine, state, WavyEdges::Curtains, 120);
}

void wipe7WavyOpening(platform::Machine& machine, core::State& state) {
    wavyWipe(machine, state, WavyEdges::Opening, 70);
}

void wipe8WavyClosing(platform::Machine& machine, core::State& state) {
    wavyWipe(machine, state, WavyEdges::Closing, 75);
}

// Row 20 becomes the bar before the first wait, and the scratch word `xhc` is reset to 0.
void wipe9PushDownBar(platform::Machine& machine, core::State& state) {
    platform::FrameBuffer& screen = machine.frameBuffer();
    std::memset(&screen[state.putptaulu[20]], 8, kWidth);
    state.xhc = 0;
    everyFrame(machine, 160,
               [&](std::uint16_t k) { pushDownBarFrame(screen, state.putptaulu, k); });
}

void wipe10ThreeBandClear(platform::Machine& machine, core::State& state) {
    everyFrame(machine, 160, [&](std::uint16_t k) {
        threeBandClearFrame(machine.frameBuffer(), state.putptaulu, k);
    });
}

}  // namespace effects
