#include "effects/palette_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "core/assets.h"
#include "machines/virtual/virtual_machine.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "support/scene_rig.h"

namespace {

using core::Rgb;

constexpr Rgb kPink{52, 24, 31};        // entry 7 of the picture's palette
constexpr Rgb kLetterEdge{34, 15, 20};  // entry 8
constexpr Rgb kCyan{0, 40, 43};         // entry 15, the background
constexpr Rgb kCyanEdge{0, 26, 28};     // entry 16

Rgb registers(const platform::ColourRegisters& colours, int entry) {
    return {colours[3 * entry], colours[3 * entry + 1], colours[3 * entry + 2]};
}

core::Palette uploaded(const platform::ColourRegisters& colours) {
    core::Palette palette;
    std::memcpy(palette.data(), colours.data(), sizeof(palette));
    return palette;
}

// A palette in which every component differs from its neighbours, with the picture's fixed
// entries where the uses read them.
core::Palette picturePalette() {
    core::Palette palette;
    for (int k = 0; k < 256; ++k)
        palette[k] = {static_cast<std::uint8_t>(k % 64), static_cast<std::uint8_t>(k * 7 % 64),
                      static_cast<std::uint8_t>(k * 13 % 64)};
    palette[0] = {0, 0, 0};
    palette[7] = kPink;
    palette[8] = kLetterEdge;
    palette[15] = kCyan;
    palette[16] = kCyanEdge;
    palette[23] = {63, 63, 63};
    return palette;
}

class Palette : public testing::Test, protected support::SceneRig {
  protected:
    explicit Palette(bool keepScanouts = false) : SceneRig({.keepScanouts = keepScanouts}) {
        state.paletti = picturePalette();
        screen::setpalette(vm, state.paletti);
    }
    std::int64_t retracesOf(const std::function<void()>& step) {
        const std::int64_t before = vm.retrace();
        step();
        return vm.retrace() - before;
    }
};

class PaletteScanouts : public Palette {
  protected:
    PaletteScanouts() : Palette(true) {}
};

// Which uses wait for a retrace before their upload, and that each leaves the display showing
// the table it built.
struct UseCase {
    const char* name;
    void (*use)(platform::Machine&, core::State&);
    int retraces;
};

class PaletteUses : public Palette, public testing::WithParamInterface<UseCase> {};

TEST_P(PaletteUses, WaitsAsOftenAsTheUseSaysAndUploadsTheTable) {
    EXPECT_EQ(retracesOf([&] { GetParam().use(vm, state); }), GetParam().retraces);
    EXPECT_EQ(uploaded(vm.colours()), state.paletti);
}

INSTANTIATE_TEST_SUITE_P(Uses, PaletteUses,
                         testing::Values(UseCase{"BankBuild", effects::bankBuild, 1},
                                         UseCase{"CreditsSetup", effects::creditsSetup, 1},
                                         UseCase{"CoverAndRebuild", effects::coverAndRebuild, 0},
                                         UseCase{"GreetingColours", effects::greetingColours, 0},
                                         UseCase{"FigureColours", effects::figureColours, 0}),
                         [](const testing::TestParamInfo<UseCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(PaletteScanouts, FadeToBackgroundTakes64PassesEachShownAfterItsWait) {
    vm.waitRetrace();  // the frame before the fade
    EXPECT_EQ(retracesOf([&] { effects::fadeToBackground(vm, state); }), 64);
    EXPECT_EQ(state.paletti[0], (Rgb{0, 0, 0}));
    for (int entry = 1; entry < 256; ++entry)
        ASSERT_EQ(state.paletti[entry], kCyan) << entry;
    EXPECT_EQ(uploaded(vm.colours()), state.paletti);
    // The frame before the fade shows the table untouched; the n-th wait's frame shows it after
    // the n-th pass, made right after that wait: entry 23's red counts down from 63 by one per
    // frame, and the 64th pass finds nothing left to change.
    vm.textMode();  // takes the scanout of the last wait
    ASSERT_EQ(vm.scanouts().size(), 65u);
    for (int n = 0; n <= 64; ++n)
        EXPECT_EQ(registers(vm.scanouts()[n].colours, 23).red, std::max(0, 63 - n)) << n;
}

TEST_F(PaletteScanouts, GreetingColoursThenTheirFadeIn19Passes) {
    effects::greetingColours(vm, state);
    EXPECT_EQ(registers(vm.colours(), 2), kPink);
    EXPECT_EQ(registers(vm.colours(), 10), kPink);
    EXPECT_EQ(registers(vm.colours(), 14), kPink);
    EXPECT_EQ(registers(vm.colours(), 1), kCyan);
    EXPECT_EQ(registers(vm.colours(), 13), kCyan);
    EXPECT_EQ(registers(vm.colours(), 9), kPink);

    EXPECT_EQ(retracesOf([&] { effects::greetingFade(vm, state); }), 19);
    EXPECT_EQ(registers(vm.colours(), 9), kLetterEdge);
    EXPECT_EQ(registers(vm.colours(), 13), kCyanEdge);
    for (const platform::Scanout& scanout : vm.scanouts())
        EXPECT_EQ(registers(scanout.colours, 13).red, 0);
}

TEST_F(Palette, CreditsSetupFillsTheScreenAndSetsTheirColours) {
    state.apux = state.apuy = 7;
    effects::creditsSetup(vm, state);
    for (std::uint8_t pixel : vm.frameBuffer())
        ASSERT_EQ(pixel, 1);
    EXPECT_EQ(registers(vm.colours(), 2), kPink);
    EXPECT_EQ(registers(vm.colours(), 15), (Rgb{0, 10, 25}));
    EXPECT_EQ(state.apux, 0);
    EXPECT_EQ(state.apuy, 40);
}

// Drives the figure's fade as its frame loop does: a retrace, the pass, until a pass changed
// nothing. Returns the frames and the colours uploaded after each of them.
std::vector<platform::ColourRegisters> figureFade(platform::VirtualMachine& vm,
                                                  core::State& state) {
    std::vector<platform::ColourRegisters> uploads;
    do {
        vm.waitRetrace();
        effects::figureFadePass(vm, state);
        uploads.push_back(vm.colours());
    } while (!state.eimuutoksia);
    return uploads;
}

TEST_F(Palette, FigureFadesInAndOutIn49FramesEach) {
    effects::figureColours(vm, state);
    EXPECT_EQ(registers(vm.colours(), 14), kLetterEdge);
    EXPECT_EQ(registers(vm.colours(), 15), kLetterEdge);

    const auto fadeIn = figureFade(vm, state);
    ASSERT_EQ(fadeIn.size(), 49u);
    EXPECT_EQ(fadeIn[47], fadeIn[48]);
    EXPECT_EQ(registers(fadeIn[48], 15), (Rgb{63, 63, 63}));
    EXPECT_EQ(registers(fadeIn[48], 14), (Rgb{63, 63, 0}));

    effects::figureFadeOutTargets(state);
    const auto fadeOut = figureFade(vm, state);
    ASSERT_EQ(fadeOut.size(), 49u);
    EXPECT_EQ(fadeOut[47], fadeOut[48]);
    EXPECT_EQ(registers(fadeOut[48], 15), kLetterEdge);
    EXPECT_EQ(registers(fadeOut[48], 14), kLetterEdge);
}

TEST_F(Palette, CoverAndRebuildMovesTheHeadOntoColour47InBankOne) {
    effects::coverAndRebuild(vm, state);
    const auto picture = core::assets::intromk();
    const auto& screen = vm.frameBuffer();
    auto original = [&](int x, int y) {
        return static_cast<std::uint8_t>(picture[y * 320 + x] + 32);
    };
    EXPECT_EQ(screen[43 * 320 + 89], original(86, 81));
    EXPECT_EQ(screen[155 * 320 + 229], original(226, 193));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool moved = x >= 89 && x <= 229 && y >= 43 && y <= 155;
            ASSERT_EQ(screen[y * 320 + x], moved ? original(x - 3, y + 38) : 47)
                << "(" << x << ", " << y << ")";
        }

    core::Palette expected;
    std::memcpy(expected.data(), core::assets::intropal().data(), sizeof(expected));
    for (int entry = 33; entry <= 64; ++entry)
        expected[entry] = kPink;
    EXPECT_EQ(state.paletti, expected);
    EXPECT_EQ(uploaded(vm.colours()), expected);
}

}  // namespace
