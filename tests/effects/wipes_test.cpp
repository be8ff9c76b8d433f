#include "effects/wipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "machines/virtual/virtual_machine.h"
#include "screen/screen.h"
#include "support/scene_rig.h"

namespace {

using platform::FrameBuffer;

// A screen in banks 0 and 1 (colours 1..63) in which neighbouring pixels and rows differ.
std::uint8_t patternAt(int x, int y) {
    return static_cast<std::uint8_t>(1 + (x * 7 + y * 13) % 63);
}

// y0[x], the upper wave level as first computed: Round(12 sin(0.1 (x + 1)) + 64).
int firstLevel(int x) {
    return static_cast<int>(std::round(12.0 * std::sin(0.1 * (x + 1)) + 64.0));
}

// Compares every pixel of `now` with `expected(x, y)` and reports the first that differs.
testing::AssertionResult screenIs(const FrameBuffer& now,
                                  const std::function<std::uint8_t(int, int)>& expected) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (now[y * 320 + x] != expected(x, y))
                return testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << int{now[y * 320 + x]} << ", not "
                       << int{expected(x, y)};
    return testing::AssertionSuccess();
}

// `before` with each pixel shifted by banks(x, y) banks of 32.
std::function<std::uint8_t(int, int)> shifted(const FrameBuffer& before,
                                              std::function<int(int, int)> banks) {
    return [&before, banks](int x, int y) {
        return static_cast<std::uint8_t>(before[y * 320 + x] + 32 * banks(x, y));
    };
}

class Wipes : public testing::Test, protected support::SceneRig {
  protected:
    explicit Wipes(bool keepScanouts = true) : SceneRig({.keepScanouts = keepScanouts}) {
        vm.waitRetrace();  // the frame before the first wipe, which draws the pattern
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                vm.frameBuffer()[y * 320 + x] = patternAt(x, y);
    }
    FrameBuffer& screen() { return vm.frameBuffer(); }
    // Runs a wipe; returns the number of its first retrace. A retrace shows the work its frame
    // does right after it, so retrace first - 1 + k shows k frames of work; retrace first - 1, the
    // frame before the wipe, shows the screen the wipe found.
    std::int64_t run(void (*wipe)(platform::Machine&, core::State&)) {
        const std::int64_t first = vm.retrace() + 1;
        wipe(vm, state);
        return first;
    }
    const platform::Scanout& shownAt(std::int64_t retrace) {
        const std::vector<std::int64_t>& retraces = vm.scanoutRetraces();
        const auto index = std::ranges::find(retraces, retrace) - retraces.begin();
        return vm.scanouts().at(static_cast<std::size_t>(index));
    }
    const FrameBuffer& scanout(std::int64_t retrace) { return shownAt(retrace).pixels; }
};

class WipeSequence : public Wipes {
  protected:
    WipeSequence() : Wipes(false) {}
};

TEST_F(WipeSequence, EachWipeTakesItsFramesInShowOrder) {
    struct Step {
        const char* name;
        void (*wipe)(platform::Machine&, core::State&);
        int frames;
    };
    const Step steps[] = {{"edge-in", effects::wipe1EdgeIn, 160},
                          {"squash", effects::wipe2Squash, 200},
                          {"cross sweep", effects::wipe3CrossSweep, 401},
                          {"corner return", effects::wipe4CornerReturn, 200},
                          {"centre-out", effects::wipe5CentreOut, 160},
                          {"wave levels", effects::computeWaveLevels, 1},
                          {"wavy curtains", effects::wipe6WavyCurtains, 120},
                          {"wavy opening", effects::wipe7WavyOpening, 70},
                          {"wavy closing", effects::wipe8WavyClosing, 75},
                          {"push-down bar", effects::wipe9PushDownBar, 160},
                          {"three-band clear", effects::wipe10ThreeBandClear, 160}};
    for (const Step& step : steps) {
        const std::int64_t before = vm.retrace();
        step.wipe(vm, state);
        EXPECT_EQ(vm.retrace() - before, step.frames) << step.name;
    }
}

TEST_F(Wipes, EdgeInThenCentreOutShiftTwoColumnsAFrame) {
    const FrameBuffer original = screen();
    const std::int64_t in = run(effects::wipe1EdgeIn);
    for (int k : {0, 1, 80, 159})
        EXPECT_TRUE(screenIs(scanout(in - 1 + k),
                             shifted(original, [k](int x, int) { return x < k || x >= 320 - k; })))
            << "after " << k << " frames";
    EXPECT_TRUE(screenIs(screen(), shifted(original, [](int, int) { return 1; })));

    const FrameBuffer lifted = screen();
    const std::int64_t out = run(effects::wipe5CentreOut);
    EXPECT_TRUE(screenIs(scanout(out + 39),
                         shifted(lifted, [](int x, int) { return x >= 120 && x < 200 ? -1 : 0; })));
    EXPECT_TRUE(screenIs(screen(), [&](int x, int y) { return original[y * 320 + x]; }));
}

TEST_F(Wipes, SquashHalvesTheScreenIntoTheLowerHalf) {
    const FrameBuffer original = screen();
    const std::int64_t first = run(effects::wipe2Squash);
    EXPECT_EQ(scanout(first + 1), original);  // rows 199 and 198 only rewrite themselves
    EXPECT_TRUE(screenIs(screen(), [&](int x, int y) {
        return original[(y < 100 ? 0 : 2 * (y - 100) + 1) * 320 + x];
    }));
}

TEST_F(Wipes, CrossSweepStacksBanksWhereItsLinesCrossAndCornerReturnUndoesIt) {
    const FrameBuffer original = screen();
    const std::int64_t first = run(effects::wipe3CrossSweep);
    // The first frame only waits. After n more the rows above `rowsUp` and the columns left of
    // `columnsUp` have been passed outward and not yet back.
    struct Moment {
        int frames, rowsUp, columnsUp;
    };
    for (const auto [frames, rowsUp, columnsUp] :
         {Moment{0, 0, 0}, Moment{100, 100, 100}, Moment{200, 200, 200}, Moment{201, 199, 201},
          Moment{250, 150, 250}, Moment{320, 80, 320}, Moment{321, 79, 319},
          Moment{350, 50, 290}}) {
        EXPECT_TRUE(screenIs(
            scanout(first + frames),
            shifted(original,
                    [rowsUp, columnsUp](int x, int y) { return (y < rowsUp) + (x < columnsUp); })))
            << "after " << frames << " frames";
    }
    EXPECT_TRUE(screenIs(screen(), shifted(original, [](int x, int) { return x < 240; })));

    run(effects::wipe4CornerReturn);
    EXPECT_EQ(screen(), original);
}

TEST_F(Wipes, BankShiftsOneToFiveReturnEveryPixelToItsBankWhereverTheSquashMovedIt) {
    const FrameBuffer original = screen();
    for (auto wipe : {effects::wipe1EdgeIn, effects::wipe2Squash, effects::wipe3CrossSweep,
                      effects::wipe4CornerReturn, effects::wipe5CentreOut})
        run(wipe);
    EXPECT_TRUE(screenIs(screen(), [&](int x, int y) {
        return original[(y < 100 ? 0 : 2 * (y - 100) + 1) * 320 + x];
    }));
}

TEST_F(Wipes, WaveLevelsFollowTheSineAfterTheUploadThatShowsWhite) {
    state.paletti[15] = {63, 63, 63};
    const std::int64_t first = run(effects::computeWaveLevels);
    vm.textMode();  // takes the scanout of its one retrace
    EXPECT_EQ(vm.scanoutRetraces().back(), first);
    EXPECT_EQ(shownAt(first - 1).colours[45], 0);  // the upload follows the wait
    EXPECT_EQ(shownAt(first).colours[45], 63);     // and shows in its retrace
    EXPECT_EQ(vm.colours()[45], 63);

    const std::uint16_t firstLevels[] = {65, 66, 68, 69, 70, 71, 72, 73, 73, 74, 75, 75, 76};
    for (int x = 0; x < 13; ++x)
        EXPECT_EQ(state.ylarivi[x], firstLevels[x]) << x;
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(state.ylarivi[x], firstLevel(x)) << x;
        EXPECT_EQ(state.alarivi[x], state.ylarivi[x] + 147) << x;
    }
}

TEST_F(Wipes, WavyCurtainsCoverTheScreenOverlappingByEightRows) {
    effects::computeWaveLevels(vm, state);
    screen().fill(0);
    const std::int64_t first = run(effects::wipe6WavyCurtains);
    auto uncovered = [](const FrameBuffer& pixels) {
        return std::ranges::count_if(pixels, [](std::uint8_t p) { return p != 2; });
    };
    // The curtains meet after 116 frames; their last four frames paint rows already covered.
    EXPECT_EQ(uncovered(scanout(first + 114)), 2 * 320);
    EXPECT_EQ(uncovered(scanout(first + 115)), 0);
    EXPECT_EQ(uncovered(screen()), 0);
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(state.ylarivi[x], firstLevel(x) + 120) << x;
        EXPECT_EQ(state.alarivi[x], firstLevel(x) + 27) << x;
    }
}

TEST_F(Wipes, WavyOpeningReturnsABandToBankZeroAndWavyClosingCoversItAgain) {
    effects::computeWaveLevels(vm, state);
    run(effects::wipe6WavyCurtains);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            screen()[y * 320 + x] = static_cast<std::uint8_t>(patternAt(x, y) + 32);
    const FrameBuffer lifted = screen();

    run(effects::wipe7WavyOpening);
    EXPECT_TRUE(screenIs(screen(), shifted(lifted, [](int x, int y) {
                             return -(y >= firstLevel(x) - 33 && y <= firstLevel(x) + 106);
                         })));
    const FrameBuffer opened = screen();

    run(effects::wipe8WavyClosing);
    EXPECT_TRUE(screenIs(screen(), [&](int x, int y) {
        const bool band = y >= firstLevel(x) - 34 && y <= firstLevel(x) + 107;
        return band ? std::uint8_t{34} : opened[y * 320 + x];
    }));
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(state.ylarivi[x], firstLevel(x) + 125) << x;
        EXPECT_EQ(state.alarivi[x], firstLevel(x) + 22) << x;
    }
}

TEST_F(Wipes, PushDownBarGrowsFromRow20AndPushesTheMiddleDown) {
    const FrameBuffer original = screen();
    state.xhc = 5;
    const std::int64_t first = run(effects::wipe9PushDownBar);
    auto barAfter = [&](int frames) {
        return [&original, frames](int x, int y) {
            if (y < 20 || y > 178)
                return original[y * 320 + x];
            return y <= 20 + frames ? std::uint8_t{8} : original[(y - frames) * 320 + x];
        };
    };
    EXPECT_TRUE(screenIs(scanout(first - 1), barAfter(0)));  // row 20 is painted before the wait
    EXPECT_TRUE(screenIs(scanout(first + 49), barAfter(50)));
    EXPECT_EQ(scanout(first + 157), screen());  // the last two frames only wait
    EXPECT_TRUE(screenIs(screen(), barAfter(158)));
    EXPECT_EQ(state.xhc, 0);
}

// Each frame clears exactly the next two columns of each band and nothing else, so every pixel
// is cleared in exactly one frame.
TEST_F(Wipes, ThreeBandClearClearsTwoColumnsOfEachBandAFrame) {
    const std::int64_t first = run(effects::wipe10ThreeBandClear);
    for (int k = 0; k < 160; ++k)
        ASSERT_TRUE(screenIs(scanout(first - 1 + k),
                             [k](int x, int y) {
                                 const bool middle = y >= 20 && y <= 178;
                                 const bool cleared = middle ? x >= 320 - 2 * k : x < 2 * k;
                                 return cleared ? std::uint8_t{0} : patternAt(x, y);
                             }))
            << "after " << k << " frames";
    EXPECT_TRUE(screenIs(screen(), [](int, int) { return std::uint8_t{0}; }));
}

}  // namespace
