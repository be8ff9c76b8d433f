#include "screen/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/assets.h"
#include "machines/virtual/virtual_machine.h"

namespace {

TEST(ScreenSetup, ShowsThePictureInItsOwnColoursAfterTwoRetraces) {
    platform::VirtualMachine vm({.keepScanouts = true});
    core::State state;
    ASSERT_FALSE(screen::setup(vm, state));
    EXPECT_TRUE(std::ranges::equal(vm.frameBuffer(), core::assets::intromk()));
    EXPECT_TRUE(std::ranges::equal(vm.colours(), core::assets::intropal()));
    EXPECT_EQ(std::memcmp(state.paletti.data(), core::assets::intropal().data(), 768), 0);
    for (int y = 0; y < 200; ++y)
        EXPECT_EQ(state.putptaulu[y], y * 320);
    // One retrace before the mode switch, one before the upload; the upload and the picture
    // follow the second wait, so its retrace, the first in graphics mode, already shows them.
    EXPECT_EQ(vm.retrace(), 2);
    EXPECT_TRUE(vm.scanouts().empty());
    vm.waitRetrace();  // takes the scanout of retrace 2
    ASSERT_EQ(vm.scanoutRetraces(), (std::vector<std::int64_t>{2}));
    EXPECT_TRUE(std::ranges::equal(vm.scanouts()[0].pixels, core::assets::intromk()));
    EXPECT_TRUE(std::ranges::equal(vm.scanouts()[0].colours, core::assets::intropal()));
}

TEST(Pset, ClipsToRows93To193AndTheGivenColumns) {
    struct Case {
        std::uint16_t x, y, lo, hi;
        bool drawn;
    };
    const Case cases[] = {
        {100, 92, 0, 319, false},     {100, 93, 0, 319, true},      {100, 193, 0, 319, true},
        {100, 194, 0, 319, false},    {50, 100, 50, 60, true},      {60, 100, 50, 60, true},
        {49, 100, 50, 60, false},     {61, 100, 50, 60, false},     {55, 100, 60, 50, false},
        {100, 0xFFFF, 0, 319, false}, {0xFFFF, 100, 0, 319, false},
    };
    core::RowTable rows;
    screen::buildRowTable(rows);
    for (const Case& c : cases) {
        platform::FrameBuffer fb{};
        screen::pset(fb, rows, c.x, c.y, 9, c.lo, c.hi);
        const auto inked = std::ranges::count(fb, 9);
        EXPECT_EQ(inked, c.drawn ? 1 : 0) << c.x << "," << c.y << " in " << c.lo << ".." << c.hi;
        if (c.drawn) {
            EXPECT_EQ(fb[c.y * 320 + c.x], 9);
        }
    }
}

}  // namespace
