// The wire-frame figure: a cube with a waving line along its space diagonal, turning in
// perspective in the middle of the screen while its line colours fade in, hold and fade out.
#include "effects/figure.h"

#include <array>
#include <cmath>
#include <span>

#include "effects/angles.h"
#include "effects/palette_steps.h"
#include "screen/line.h"
#include "screen/palette.h"
#include "screen/screen.h"

namespace effects {
namespace {

constexpr int kFigurePoints = 19;
constexpr int kFirstWaving = 9;
constexpr int kLastWaving = 17;
constexpr std::uint16_t kHoldEnd = 800;
constexpr std::uint8_t kBackground = 8;  // also the colour that erases a line
constexpr std::uint8_t kCubeColour = 15;
constexpr std::uint8_t kWaveColour = 14;

struct Segment {
    int from, to;
};
constexpr std::array<Segment, 12> kCube{{{0, 1},
                                         {1, 2},
                                         {2, 3},
                                         {3, 0},
                                         {4, 5},
                                         {5, 6},
                                         {6, 7},
                                         {7, 4},
                                         {0, 4},
                                         {1, 5},
                                         {2, 6},
                                         {3, 7}}};
constexpr std::array<Segment, 10> kWave{{{8, 9},
                                         {9, 10},
                                         {10, 11},
                                         {11, 12},
                                         {12, 13},
                                         {13, 14},
                                         {14, 15},
                                         {15, 16},
                                         {16, 17},
                                         {17, 18}}};

void drawSegments(platform::FrameBuffer& screen, std::span<const Segment> segments,
                  const std::array<std::uint16_t, core::kPoints>& columns,
                  const std::array<std::uint16_t, core::kPoints>& rows, std::uint8_t colour) {
    for (const Segment& s : segments)
        screen::line(screen, columns[s.from], rows[s.from], columns[s.to], rows[s.to], colour);
}

std::uint16_t pixel(double offset, int centre) {
    return static_cast<std::uint16_t>(static_cast<int>(std::round(offset)) + centre);
}

// One frame: the transform and the waving before the retrace, only the lines after it.
void figureFrame(platform::Machine& machine, core::State& state) {
    calc3d(state);
    dotheheilutus(state);
    screen::rasteri(machine);
    drawcube(machine.frameBuffer(), state);
    advanceAngles(state);
}

// Frames with one fade pass of the line colours each, up to the first pass that changed nothing.
void fadePhase(platform::Machine& machine, core::State& state) {
    do {
        figureFrame(machine, state);
        figureFadePass(machine, state);
    } while (!state.eimuutoksia);
}

}  // namespace

void loadFigure(core::State& state) {
    struct Point {
        double x, y, z;
    };
    static constexpr std::array<Point, kFigurePoints> kPoints{{
        {-5, -5, 5},  {-5, 5, 5},  {5, 5, 5},   {5, -5, 5},  {-5, -5, -5}, {-5, 5, -5}, {5, 5, -5},
        {5, -5, -5},  {5, 5, -5},  {4, 4, -3},  {3, 3, -4},  {2, 2, -1},   {1, 1, -2},  {0, 0, 0},
        {-1, -1, -1}, {-2, -2, 3}, {-3, -3, 2}, {-4, -4, 4}, {-5, -5, 5},
    }};
    static constexpr std::array<bool, kLastWaving - kFirstWaving + 1> kRising{
        false, true, false, false, false, true, false, true, true};
    for (int c = 0; c < kFigurePoints; ++c) {
        state.px[c] = kPoints[c].x;
        state.py[c] = kPoints[c].y;
        state.pz[c] = kPoints[c].z;
    }
    for (int c = kFirstWaving; c <= kLastWaving; ++c)
        state.heilutus[c] = kRising[c - kFirstWaving];
}

// Three steps of the form (a S + b C, a C - b S), each a rotation with a mirror, then a
// perspective divide: larger depth is farther away.
ScreenOffset projectFigurePoint(const core::State& state, int c) {
    const double sx = state.sini[state.kx], cx = state.cosi[state.kx];
    const double sy = state.sini[state.ky], cy = state.cosi[state.ky];
    const double sz = state.sini[state.kz], cz = state.cosi[state.kz];
    double arx = state.px[c];
    double ary = state.py[c];
    double arz = state.pz[c];
    const double x1 = arx * sx + ary * cx;
    const double y1 = arx * cx - ary * sx;
    arx = x1 * sy + arz * cy;
    const double z1 = x1 * cy - arz * sy;
    ary = y1 * sz + z1 * cz;
    arz = y1 * cz - z1 * sz;
    const double d = state.per * arz + 200;
    return {.x = ((arx * 10) * 200) / d * state.zoom, .y = ((ary * 10) * 200) / d * state.zoom};
}

void calc3d(core::State& state) {
    for (int c = 0; c < kFigurePoints; ++c) {
        state.oldrx[c] = state.rx[c];
        state.oldry[c] = state.ry[c];
        const ScreenOffset offset = projectFigurePoint(state, c);
        state.rx[c] = pixel(offset.x, 160);
        state.ry[c] = pixel(offset.y, 100);
    }
}

// Each waving point moves half a unit a step between -5 and 5, holds an end for one step and
// then turns with a whole unit's jump.
void dotheheilutus(core::State& state) {
    for (int c = kFirstWaving; c <= kLastWaving; ++c) {
        double& z = state.pz[c];
        if (z > -5 && z < 5) {
            z += state.heilutus[c] ? 0.5 : -0.5;
            continue;
        }
        if (z == 5) {
            z = 4;
            state.heilutus[c] = false;
        }
        if (z == -5) {
            z = -4;
            state.heilutus[c] = true;
        }
    }
}

// Redrawing the previous frame's segments in the background colour erases exactly what they set.
void drawcube(platform::FrameBuffer& screen, const core::State& state) {
    drawSegments(screen, kCube, state.oldrx, state.oldry, kBackground);
    drawSegments(screen, kWave, state.oldrx, state.oldry, kBackground);
    drawSegments(screen, kCube, state.rx, state.ry, kCubeColour);
    drawSegments(screen, kWave, state.rx, state.ry, kWaveColour);
}

void figureScene(platform::Machine& machine, core::State& state) {
    figureColours(machine, state);
    state.per = 10;
    loadFigure(state);
    state.zoom = 0.8;
    calc3d(state);  // the first frame then erases exactly what it draws

    fadePhase(machine, state);
    do {
        figureFrame(machine, state);
        ++state.i;
    } while (state.i < kHoldEnd);
    figureFadeOutTargets(state);
    fadePhase(machine, state);
}

}  // namespace effects
