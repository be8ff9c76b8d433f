#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "effects/dots.h"
#include "effects/sincos.h"
#include "machines/virtual/virtual_machine.h"
#include "screen/screen.h"
#include "support/run_limit.h"

namespace {

using Pixel = std::pair<int, int>;  // column, row

// The scene's shared values as they stand when a frame waits for its retrace: after that
// frame's panel edge and transform, before its dots and its angle step.
struct FrameRecord {
    std::uint16_t kx, ky, kz, xlc, xhc;
    std::array<std::uint16_t, core::kPoints> rx, ry;
};

// A backdrop in none of the scene's colours (1, 2, 15), so every pixel it writes shows.
std::uint8_t backdrop(int x, int y) {
    return static_cast<std::uint8_t>(100 + (x + 3 * y) % 100);
}

bool inPanelBand(int x, int y, int firstColumn, int lastColumn) {
    return y >= 93 && y <= 193 && x >= firstColumn && x <= lastColumn;
}

struct DotRun {
    std::int64_t frames = 0;
    std::vector<FrameRecord> records;                     // entry k - 1 for frame k
    std::map<std::int64_t, platform::FrameBuffer> shown;  // scanouts kept, by frame's retrace
    platform::FrameBuffer before{}, after{};
    bool colour2InColumns10And11 = false;
    core::State end;
};

// The scene once, as the show enters it (angles and points from the credits, offsets 0 and 40).
const DotRun& dotRun() {
    static const DotRun run = [] {
        DotRun r;
        auto state = std::make_unique<core::State>();
        effects::calcsincos(*state);
        screen::buildRowTable(state->putptaulu);
        effects::loadDotObject(*state);
        state->apux = 0;
        state->apuy = 40;
        std::int64_t start = 0;
        platform::VirtualConfig config;
        // A retrace's scanout is taken when the next frame waits for its own retrace, so the
        // values seen here are that next frame's.
        config.onScanout = [&](std::int64_t retrace, const platform::Scanout& scanout) {
            const std::int64_t frame = retrace - start;
            const core::State& s = *state;
            r.records.push_back({s.kx, s.ky, s.kz, s.xlc, s.xhc, s.rx, s.ry});
            if (frame == 1 || frame == 361 || frame == 406 || frame == 496 || frame == 631)
                r.shown[frame] = scanout.pixels;
            for (int y = 0; y < 200; ++y)
                for (int x : {10, 11})
                    r.colour2InColumns10And11 |= scanout.pixels[y * 320 + x] == 2;
        };
        support::LimitedMachine machine(std::move(config));
        platform::VirtualMachine& vm = machine.vm;
        (void)vm.graphicsMode();
        vm.waitRetrace();  // the frame before the scene: its scanout is taken at frame 1's wait
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                vm.frameBuffer()[y * 320 + x] = backdrop(x, y);
        r.before = vm.frameBuffer();
        start = vm.retrace();
        effects::dotObject(vm, *state);
        r.frames = vm.retrace() - start;
        r.after = vm.frameBuffer();
        r.end = *state;
        return r;
    }();
    return run;
}

TEST(DotObject, RunsThreePhasesOf172And400And299Frames) {
    const DotRun& run = dotRun();
    ASSERT_EQ(run.frames, 871);
    ASSERT_EQ(run.records.size(), 871u);
    struct Case {
        int frame;
        std::uint16_t angle, xlc, xhc;
    };
    const Case cases[] = {
        {1, 0, 137, 139},      // opening: edge at 138 painted
        {172, 171, 137, 310},  // last opening frame
        {173, 172, 137, 310},  // spinning
        {361, 0, 137, 310},    // 359 went on to 0
        {572, 211, 137, 310},  // last spinning frame
        {573, 212, 137, 308},  // closing: 309 cleared, 138 painted
        {699, 338, 11, 182},   // left edge paints its last column, 12
        {700, 339, 10, 181},   // and stops
        {871, 150, 10, 10},    // last frame
    };
    for (const Case& c : cases) {
        const FrameRecord& got = run.records[c.frame - 1];
        EXPECT_EQ(got.kx, c.angle) << "frame " << c.frame;
        EXPECT_EQ(got.ky, c.angle) << "frame " << c.frame;
        EXPECT_EQ(got.kz, c.angle) << "frame " << c.frame;
        EXPECT_EQ(got.xlc, c.xlc) << "frame " << c.frame;
        EXPECT_EQ(got.xhc, c.xhc) << "frame " << c.frame;
    }
    EXPECT_EQ(run.end.kx, 151);
    EXPECT_EQ(run.end.ky, 151);
    EXPECT_EQ(run.end.kz, 151);
    EXPECT_EQ(run.end.xlc, 10);
    EXPECT_EQ(run.end.xhc, 10);
}

TEST(DotObject, LeavesTheBandBackgroundFromColumn11To309AndNothingElseChanged) {
    const DotRun& run = dotRun();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t want = inPanelBand(x, y, 11, 309) ? 1 : run.before[y * 320 + x];
            ASSERT_EQ(run.after[y * 320 + x], want) << "at (" << x << ", " << y << ")";
        }
    EXPECT_FALSE(run.colour2InColumns10And11);
}

TEST(DotObject, FirstFrameErasesNothingAndDrawsNoDotOutsideItsWindow) {
    // Frame 1 erases at the zeroed old positions, (0, 40), above the band; its dots lie right
    // of its window 137..139. What frame 1's retrace shows, taken as frame 2 waits after painting
    // its edge, is only the two panel columns.
    const DotRun& run = dotRun();
    const platform::FrameBuffer& shown = run.shown.at(1);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t want = inPanelBand(x, y, 138, 139) ? 2 : run.before[y * 320 + x];
            ASSERT_EQ(shown[y * 320 + x], want) << "at (" << x << ", " << y << ")";
        }
}

TEST(DotObject, TurnsTheMAboutItsOriginOnThePanel) {
    // At 0 and 540 degrees about every axis the M lies flat, at scale 1.5 about column
    // `xlc` + 93 and row 140; at 90 and 270 degrees it is seen edge-on, as a row of dots, the
    // second time mirrored.
    const std::vector<Pixel> m = {
        {-50, 20}, {-50, 10},  {-50, 0},  {-50, -10}, {-50, -20}, {-40, -20}, {-40, -10},
        {-40, 0},  {-40, 10},  {-40, 20}, {-30, -10}, {-30, 0},   {-20, 0},   {-20, 10},
        {-10, 0},  {-10, -10}, {0, -20},  {0, -10},   {0, 0},     {0, 10},    {0, 20},
        {10, 20},  {10, 10},   {10, 0},   {10, -10},  {10, -20}};
    auto flat = [&m](int centre) {
        std::set<Pixel> dots;
        for (const auto& [x, y] : m)
            dots.insert({centre + x * 3 / 2, 140 + y * 3 / 2});
        return dots;
    };
    auto edgeOn = [&m](int sign) {
        std::set<Pixel> dots;
        for (const auto& [x, y] : m)
            dots.insert({230 + sign * x * 3 / 2, 140});
        return dots;
    };
    struct Case {
        int frame;                  // drawn in this frame, shown at its own retrace
        int panelFirst, panelLast;  // the columns in colour 2 when shown
        std::set<Pixel> dots;
    };
    const Case cases[] = {
        {361, 138, 309, flat(230)},   // angle 0, spinning
        {406, 138, 309, edgeOn(1)},   // angle 45
        {496, 138, 309, edgeOn(-1)},  // angle 135
        {631, 79, 249, flat(172)},    // angle 270, closing: riding on the left edge
    };
    const DotRun& run = dotRun();
    for (const Case& c : cases) {
        ASSERT_LE(c.frame, std::ssize(run.records)) << "frame " << c.frame << " never ran";
        const FrameRecord& computed = run.records[c.frame - 1];  // as the frame waits
        std::set<Pixel> projected;
        for (int i = 1; i <= 26; ++i)
            projected.insert({computed.rx[i], computed.ry[i] + 40});
        EXPECT_EQ(projected, c.dots) << "frame " << c.frame;

        const platform::FrameBuffer& shown = run.shown.at(c.frame);
        std::set<Pixel> dots;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const std::uint8_t colour = shown[y * 320 + x];
                if (colour == 15) {
                    dots.insert({x, y});
                } else if (inPanelBand(x, y, c.panelFirst, c.panelLast)) {
                    ASSERT_EQ(colour, 2) << "frame " << c.frame << " at (" << x << ", " << y << ")";
                }
            }
        EXPECT_EQ(dots, c.dots) << "frame " << c.frame;
    }
}

TEST(DotObject, RoundsPositionsWithinAUnitInTheLastPlaceOfAHalfAsTheExactDoublesGive) {
    // These positions come out of the double arithmetic a few units in the last place from a
    // half, or on it: a sine table entry or a product one unit off, or a rounding other than
    // half away from zero, moves the dot by a pixel. (A web build whose sine was the C library's
    // put frame 604's dot 8 one column right.)
    struct Case {
        int frame, dot;
        Pixel computed;  // column and row before the offset of 40 rows
        const char* exact;
    };
    const Case cases[] = {
        {16, 21, {224, 123}, "row 122.5"},
        {121, 17, {254, 92}, "row 92.49999999999999"},
        {121, 21, {206, 108}, "row 107.50000000000001"},
        {244, 8, {177, 129}, "column 177.49999999999997"},
        {604, 8, {146, 129}, "column 146.49999999999997"},
        {616, 8, {135, 126}, "column 134.5"},
        {646, 8, {119, 74}, "column 119.49999999999991"},
        {736, 8, {50, 74}, "column 50.49999999999999"},
    };
    const DotRun& run = dotRun();
    for (const Case& c : cases) {
        const FrameRecord& got = run.records[c.frame - 1];
        EXPECT_EQ(Pixel(got.rx[c.dot], got.ry[c.dot]), c.computed)
            << "frame " << c.frame << ", dot " << c.dot << ": " << c.exact;
    }
}

TEST(DotObject, WhitensTheDotColourInMemoryOnly) {
    core::State state;
    for (int k = 0; k < 256; ++k)
        state.paletti[k] = {static_cast<std::uint8_t>(k % 64), 10, 25};
    platform::VirtualMachine vm;
    (void)vm.graphicsMode();
    screen::setpalette(vm, state.paletti);
    const core::Palette before = state.paletti;
    const platform::ColourRegisters registers = vm.colours();

    effects::whitenDotColour(state);

    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(state.paletti[k], (k == 15 ? core::Rgb{63, 63, 63} : before[k])) << "entry " << k;
    EXPECT_EQ(vm.colours(), registers);
}

}  // namespace
