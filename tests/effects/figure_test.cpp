#include "effects/figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "effects/angles.h"
#include "effects/sincos.h"
#include "machines/virtual/virtual_machine.h"
#include "screen/screen.h"
#include "support/run_limit.h"

namespace {

constexpr std::uint8_t kBackground = 8;
constexpr core::Rgb kBackgroundColour{34, 15, 20};

// The figure as the scene projects it, with its points loaded and the angles at `angle`.
std::unique_ptr<core::State> figureAt(std::uint16_t angle) {
    auto state = std::make_unique<core::State>();
    effects::calcsincos(*state);
    effects::loadFigure(*state);
    state->per = 10;
    state->zoom = 0.8;
    state->kx = state->ky = state->kz = angle;
    return state;
}

struct Projection {
    int point, x, y;
};
// The first frame: angle 151, every point at its starting depth.
const Projection kFirstFrame[] = {{0, 170, 166}, {18, 170, 166}, {2, 184, 76},  {6, 149, 29},
                                  {8, 149, 29},  {13, 160, 100}, {17, 168, 153}};

TEST(Figure, ProjectsInPerspectiveAboutTheScreenCentre) {
    struct Case {
        std::uint16_t angle;
        Projection expected;
    };
    std::vector<Case> cases = {{0, {0, 213, 47}}, {0, {2, 192, 132}}, {0, {13, 160, 100}}};
    for (const Projection& p : kFirstFrame)
        cases.push_back({151, p});
    for (const Case& c : cases) {
        auto state = figureAt(c.angle);
        effects::calc3d(*state);
        EXPECT_EQ(state->rx[c.expected.point], c.expected.x)
            << "point " << c.expected.point << " at angle " << c.angle;
        EXPECT_EQ(state->ry[c.expected.point], c.expected.y)
            << "point " << c.expected.point << " at angle " << c.angle;
    }
}

TEST(Figure, WavingPointsSwingInHalfStepsAndTurnWithAWholeStep) {
    struct Case {
        int point;
        std::vector<double> depths;  // before each step, from the start
    };
    const Case cases[] = {
        {17, {4, 4.5, 5, 4, 3.5}},
        {9, {-3, -3.5, -4, -4.5, -5, -4, -3.5}},
    };
    for (const Case& c : cases) {
        auto state = figureAt(0);
        for (double depth : c.depths) {
            EXPECT_EQ(state->pz[c.point], depth) << "point " << c.point;
            effects::dotheheilutus(*state);
        }
    }
    // A full swing takes 38 steps and brings every waving point back, direction included.
    auto state = figureAt(0);
    const core::State start = *state;
    for (int step = 0; step < 38; ++step)
        effects::dotheheilutus(*state);
    EXPECT_EQ(state->pz, start.pz);
    EXPECT_EQ(state->heilutus, start.heilutus);
}

TEST(Figure, NoProjectionOfTheSceneLiesWithinRoundingErrorOfAHalf) {
    // So the pixels do not depend on the floating-point precision. The sweep follows the scene:
    // 880 frames from angle 151, each projecting and then waving once.
    auto state = figureAt(151);
    double closest = 1.0;
    for (int frame = 0; frame < 880; ++frame) {
        for (int c = 0; c <= 18; ++c) {
            const effects::ScreenOffset offset = effects::projectFigurePoint(*state, c);
            for (double v : {offset.x, offset.y})
                closest = std::min(closest, std::abs(std::abs(v - std::trunc(v)) - 0.5));
            EXPECT_TRUE(offset.x >= 85 - 160 && offset.x <= 235 - 160) << "frame " << frame;
            EXPECT_TRUE(offset.y >= 23 - 100 && offset.y <= 177 - 100) << "frame " << frame;
        }
        effects::dotheheilutus(*state);
        effects::advanceAngles(*state);
    }
    EXPECT_GT(closest, 1e-6);
}

// What the scene leaves behind and what it showed at a few retraces.
struct FigureRun {
    struct Frame {
        std::uint16_t kx, ky, kz, i;  // as the frame waits for its retrace
        core::Rgb cube, wave;         // colour registers 15 and 14 as its retrace shows them
        std::array<std::uint16_t, core::kPoints> rx, ry;
    };
    std::int64_t frames = 0;
    std::vector<Frame> records;  // entry k - 1 for frame k
    platform::FrameBuffer before{}, shownAtFrame1{}, after{};
    platform::ColourRegisters colours{};
    std::unique_ptr<core::State> end;
};

core::Rgb shownColour(const platform::Scanout& scanout, int entry) {
    return {scanout.colours[3 * entry], scanout.colours[3 * entry + 1],
            scanout.colours[3 * entry + 2]};
}

// The scene on a given backdrop, entered as in the show: angles 151, `i` at 18, the dot
// object's last positions still in `rx`/`ry`.
FigureRun runFigure(std::uint8_t (*backdrop)(int x, int y)) {
    FigureRun run;
    auto state = figureAt(151);
    screen::buildRowTable(state->putptaulu);
    state->paletti[8] = kBackgroundColour;
    state->i = 18;
    for (int c = 0; c < core::kPoints; ++c) {
        state->rx[c] = static_cast<std::uint16_t>(40 + 7 * c);
        state->ry[c] = static_cast<std::uint16_t>(30 + 5 * c);
    }
    std::int64_t start = 0;
    bool sceneOver = false;
    bool unrecordedShown = false;  // a frame shown without its record: the run fails, once
    platform::VirtualConfig config;
    // The scanout of frame k's retrace is taken as frame k + 1 waits for its own: it shows frame
    // k's lines and colours, while the values are those frame k + 1 projected.
    config.onScanout = [&](std::int64_t retrace, const platform::Scanout& scanout) {
        const std::int64_t frame = retrace - start;
        if (frame > std::ssize(run.records)) {
            if (!unrecordedShown)
                ADD_FAILURE() << "frame " << frame << " shown, " << run.records.size()
                              << " recorded";
            unrecordedShown = true;
        } else if (frame >= 1) {
            run.records[frame - 1].cube = shownColour(scanout, 15);
            run.records[frame - 1].wave = shownColour(scanout, 14);
        }
        if (frame == 1)
            run.shownAtFrame1 = scanout.pixels;
        if (sceneOver)
            return;
        const core::State& s = *state;
        run.records.push_back({s.kx, s.ky, s.kz, s.i, {}, {}, s.rx, s.ry});
    };
    support::LimitedMachine machine(std::move(config));
    platform::VirtualMachine& vm = machine.vm;
    (void)vm.graphicsMode();
    vm.waitRetrace();  // the frame before the scene: its scanout is taken as frame 1 waits
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            vm.frameBuffer()[y * 320 + x] = backdrop(x, y);
    run.before = vm.frameBuffer();
    start = vm.retrace();
    effects::figureScene(vm, *state);
    run.frames = vm.retrace() - start;
    run.after = vm.frameBuffer();
    run.colours = vm.colours();
    sceneOver = true;
    vm.textMode();  // takes the last frame's scanout
    run.end = std::move(state);
    return run;
}

// As the push-down bar leaves it: rows 20..178 in the background colour.
std::uint8_t showBackdrop(int, int y) {
    return y >= 20 && y <= 178 ? kBackground : 0;
}

const FigureRun& showRun() {
    static const FigureRun run = runFigure(showBackdrop);
    return run;
}

TEST(FigureScene, FadesInHoldsUntilICounts800AndFadesOut) {
    const FigureRun& run = showRun();
    ASSERT_EQ(run.frames, 49 + 782 + 49);
    ASSERT_EQ(run.records.size(), 880u);
    const core::Rgb white{63, 63, 63}, yellow{63, 63, 0};
    struct Case {
        int frame;
        std::uint16_t angle, i;
        core::Rgb cube, wave;  // as shown at the frame's retrace, with that frame's pass
    };
    const Case cases[] = {
        {1, 151, 18, {35, 16, 21}, {35, 16, 19}},
        {2, 152, 18, {36, 17, 22}, {36, 17, 18}},
        {47, 197, 18, {63, 62, 63}, {63, 62, 0}},
        {48, 198, 18, white, yellow},
        {49, 199, 18, white, yellow},  // the pass that changes nothing
        {50, 200, 18, white, yellow},  // first hold frame
        {51, 201, 19, white, yellow},
        {831, 261, 799, white, yellow},              // last hold frame
        {832, 262, 800, {62, 62, 62}, {62, 62, 1}},  // fade-out begins
        {878, 308, 800, {34, 16, 20}, {34, 16, 20}},
        {879, 309, 800, kBackgroundColour, kBackgroundColour},
        {880, 310, 800, kBackgroundColour, kBackgroundColour},
    };
    for (const Case& c : cases) {
        const FigureRun::Frame& got = run.records[c.frame - 1];
        EXPECT_EQ(got.kx, c.angle) << "frame " << c.frame;
        EXPECT_EQ(got.ky, c.angle) << "frame " << c.frame;
        EXPECT_EQ(got.kz, c.angle) << "frame " << c.frame;
        EXPECT_EQ(got.i, c.i) << "frame " << c.frame;
        EXPECT_EQ(got.cube, c.cube) << "frame " << c.frame;
        EXPECT_EQ(got.wave, c.wave) << "frame " << c.frame;
    }
    EXPECT_EQ(run.end->i, 800);
    EXPECT_EQ(run.end->kx, 311);
    for (int entry : {14, 15})
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(run.colours[3 * entry + k], run.colours[3 * kBackground + k]);
}

TEST(FigureScene, FirstFrameIsDrawnAtTheEnteringAngleFromTheStartingDepths) {
    const FigureRun::Frame& first = showRun().records.front();
    for (const Projection& p : kFirstFrame) {
        EXPECT_EQ(first.rx[p.point], p.x) << "point " << p.point;
        EXPECT_EQ(first.ry[p.point], p.y) << "point " << p.point;
    }
}

TEST(FigureScene, EveryEraseRemovesExactlyThePreviousDrawing) {
    // If every frame's erase hit its predecessor's lines, only the last drawing is left on the
    // backdrop: the last frame's segments drawn once onto the untouched backdrop.
    const FigureRun& run = showRun();
    platform::FrameBuffer expected = run.before;
    effects::drawcube(expected, *run.end);
    EXPECT_EQ(run.after, expected);
}

// Any backdrop colour but the scene's three, so that a stray erase shows.
std::uint8_t patternBackdrop(int x, int y) {
    return static_cast<std::uint8_t>(100 + (x + 3 * y) % 100);
}

TEST(FigureScene, FirstEraseHitsExactlyTheFirstDrawingNotEarlierPositions) {
    const FigureRun run = runFigure(patternBackdrop);
    int drawn = 0;
    for (int k = 0; k < platform::kScreenBytes; ++k) {
        if (run.shownAtFrame1[k] == run.before[k])
            continue;
        ++drawn;
        ASSERT_TRUE(run.shownAtFrame1[k] == 14 || run.shownAtFrame1[k] == 15)
            << "at (" << k % 320 << ", " << k / 320 << ")";
    }
    EXPECT_GT(drawn, 100);
}

}  // namespace
