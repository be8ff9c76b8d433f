// The rotating dot object: a flat M of 26 dots turning over a panel in rows 93..193 that opens
// to the right, holds while the object spins, then slides and closes to the left.
#include <array>
#include <cmath>

#include "effects/angles.h"
#include "effects/dots.h"
#include "screen/screen.h"

namespace effects {
namespace {

constexpr int kFirstDot = 1;
constexpr int kLastDot = 26;
constexpr std::uint16_t kPanelTop = 93;
constexpr std::uint16_t kPanelBottom = 193;
constexpr std::uint8_t kBackground = 1;
constexpr std::uint8_t kPanel = 2;  // also the colour that erases a dot
constexpr std::uint8_t kDot = 15;

enum class Phase { Opening, Spinning, Closing };

// The two rows of the rotation matrix that the parallel projection needs.
struct Rotation {
    double r00, r01, r02, r10, r11, r12;
};

Rotation rotation(const core::State& state) {
    const double srx = state.sini[state.kx], sry = state.sini[state.ky], srz = state.sini[state.kz];
    const double crx = state.cosi[state.kx], cry = state.cosi[state.ky], crz = state.cosi[state.kz];
    return {.r00 = (srz * srx) * sry + crz * cry,
            .r01 = (crz * srx) * sry + (-srz) * cry,
            .r02 = crx * sry,
            .r10 = srz * crx,
            .r11 = crz * crx,
            .r12 = -srx};
}

std::uint16_t roundToWord(double value) {
    return static_cast<std::uint16_t>(static_cast<int>(std::round(value)));
}

// While the panel moves the object rides on its left edge; while it spins the centre is fixed
// on the column that edge gives (137 + 93).
std::uint16_t dotColumn(double arx, Phase phase, std::uint16_t xlc) {
    if (phase == Phase::Spinning)
        return roundToWord((600 * arx) / 400 + 230);
    return roundToWord(xlc + ((600 * arx) / 400 + 93));
}

void transformDots(core::State& state, const Rotation& r, Phase phase) {
    for (int i = kFirstDot; i <= kLastDot; ++i) {
        state.oldrx[i] = state.rx[i];
        state.oldry[i] = state.ry[i];
        const double arx = (state.px[i] * r.r00 + state.py[i] * r.r01) + state.pz[i] * r.r02;
        const double ary = (state.px[i] * r.r10 + state.py[i] * r.r11) + state.pz[i] * r.r12;
        state.rx[i] = dotColumn(arx, phase, state.xlc);
        state.ry[i] = roundToWord((600 * ary) / 400 + 100);
    }
}

// The opening edge: column `xhc` turns to panel colour and the edge moves one column right.
void openPanel(platform::FrameBuffer& screen, core::State& state) {
    for (std::uint16_t y = kPanelTop; y <= kPanelBottom; ++y)
        screen[static_cast<std::uint16_t>(state.putptaulu[y] + state.xhc)] = kPanel;
    ++state.xhc;
}

// The closing edges: the background takes column `xhc` while the panel's left edge grows one
// column left, until it stops at column 12 (`xlc` halts at 10).
void closePanel(platform::FrameBuffer& screen, core::State& state) {
    const bool leftEdgeMoves = state.xlc > 11;
    for (std::uint16_t y = kPanelTop; y <= kPanelBottom; ++y) {
        screen[static_cast<std::uint16_t>(state.putptaulu[y] + state.xhc)] = kBackground;
        if (leftEdgeMoves)
            screen[static_cast<std::uint16_t>(state.putptaulu[y] + state.xlc)] = kPanel;
    }
    if (state.xlc > 10)
        --state.xlc;
    --state.xhc;
}

void plotDots(platform::FrameBuffer& screen, const core::State& state,
              const std::array<std::uint16_t, core::kPoints>& columns,
              const std::array<std::uint16_t, core::kPoints>& rows, std::uint8_t colour,
              std::uint16_t lo, std::uint16_t hi) {
    for (int i = kFirstDot; i <= kLastDot; ++i)
        screen::pset(screen, state.putptaulu, static_cast<std::uint16_t>(columns[i] + state.apux),
                     static_cast<std::uint16_t>(rows[i] + state.apuy), colour, lo, hi);
}

// One frame: all arithmetic and the panel edge before the retrace, only the dots after it.
void dotFrame(platform::Machine& machine, core::State& state, Phase phase) {
    platform::FrameBuffer& screen = machine.frameBuffer();
    const Rotation r = rotation(state);
    if (phase == Phase::Opening)
        openPanel(screen, state);
    else if (phase == Phase::Closing)
        closePanel(screen, state);
    transformDots(state, r, phase);
    screen::rasteri(machine);
    const std::uint16_t lo = phase == Phase::Spinning ? 137 : state.xlc;
    const std::uint16_t hi = phase == Phase::Spinning ? 309 : state.xhc;
    plotDots(screen, state, state.oldrx, state.oldry, kPanel, lo, hi);
    plotDots(screen, state, state.rx, state.ry, kDot, lo, hi);
    advanceAngles(state);
}

}  // namespace

void loadDotObject(core::State& state) {
    // Columns x = -50..10 of a 7 x 5 grid of spacing 10; the origin is the middle dot of the
    // second column from the right, the point the object turns about.
    static constexpr std::array<std::array<double, 2>, kLastDot> kM{{
        {-50, 20}, {-50, 10},  {-50, 0},  {-50, -10}, {-50, -20}, {-40, -20}, {-40, -10},
        {-40, 0},  {-40, 10},  {-40, 20}, {-30, -10}, {-30, 0},   {-20, 0},   {-20, 10},
        {-10, 0},  {-10, -10}, {0, -20},  {0, -10},   {0, 0},     {0, 10},    {0, 20},
        {10, 20},  {10, 10},   {10, 0},   {10, -10},  {10, -20},
    }};
    for (int i = kFirstDot; i <= kLastDot; ++i) {
        state.px[i] = kM[i - kFirstDot][0];
        state.py[i] = kM[i - kFirstDot][1];
        state.pz[i] = 0;
    }
}

void dotObject(platform::Machine& machine, core::State& state) {
    state.xlc = 137;
    state.xhc = 138;
    state.kx = state.ky = state.kz = 0;
    do
        dotFrame(machine, state, Phase::Opening);
    while (state.xhc != 310);

    std::uint16_t TAPU1 = 0;
    do {
        ++TAPU1;
        dotFrame(machine, state, Phase::Spinning);
    } while (TAPU1 != 400);

    state.xhc = 309;
    state.xlc = 138;
    do
        dotFrame(machine, state, Phase::Closing);
    while (state.xhc != 10);
}

void whitenDotColour(core::State& state) {
    state.paletti[15] = {.red = 63, .green = 63, .blue = 63};
}

}  // namespace effects
