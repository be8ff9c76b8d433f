#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/random.h"
#include "effects/dissolve.h"
#include "machines/virtual/virtual_machine.h"
#include "support/scene_rig.h"

namespace {

using Cell = std::pair<int, int>;  // column 0..31, row 0..19

constexpr int kPauseRetraces = 7;  // 100 ms at 70 retraces a second
constexpr int kFrames = 32;        // 640 cells, 20 a frame
constexpr int kCellsPerFrame = 20;

// The cells in the order the generator first picks them: column below 32, then row below 20.
std::vector<Cell> firstPickOrder(std::uint32_t& seed) {
    std::vector<Cell> order;
    std::set<Cell> seen;
    while (order.size() < 640) {
        const int column = core::randomBelow(seed, 32);
        const int row = core::randomBelow(seed, 20);
        if (seen.insert({column, row}).second)
            order.push_back({column, row});
    }
    return order;
}

platform::FrameBuffer variedScreen() {
    platform::FrameBuffer frame;
    for (int k = 0; k < 64000; ++k)  // every value, 0 among them (which wraps to 255)
        frame[k] = static_cast<std::uint8_t>(k * 7 + k / 320);
    return frame;
}

platform::FrameBuffer withCellsLowered(platform::FrameBuffer frame, const std::vector<Cell>& order,
                                       std::size_t count) {
    for (std::size_t n = 0; n < count; ++n)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                --frame[(10 * order[n].second + y) * 320 + 10 * order[n].first + x];
    return frame;
}

class Dissolve : public testing::TestWithParam<std::uint32_t>, protected support::SceneRig {
  protected:
    Dissolve() {
        vm.frameBuffer() = original;
        state.seed = GetParam();
    }

    const platform::FrameBuffer original = variedScreen();
};

TEST_P(Dissolve, LowersTheWholeScreenByOneExactlyOnce) {
    effects::dissolvegrid(vm, state);
    platform::FrameBuffer expected = original;
    for (std::uint8_t& pixel : expected)
        --pixel;
    EXPECT_EQ(vm.frameBuffer(), expected);
}

TEST_P(Dissolve, PausesThenShowsTwentyNewCellsAFrameInPickOrder) {
    std::uint32_t replay = GetParam();
    const std::vector<Cell> order = firstPickOrder(replay);
    effects::dissolvegrid(vm, state);

    EXPECT_EQ(vm.retrace(), kPauseRetraces + kFrames);
    EXPECT_EQ(state.seed, replay);
    vm.textMode();  // takes the scanout of the last batch's retrace
    const auto& shown = vm.scanouts();
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kPauseRetraces + kFrames));
    // The pause's retraces, the last of them taken at the first batch's wait: nothing has
    // changed yet. Each batch then shows in the retrace it waited for.
    for (int k = 0; k < kPauseRetraces; ++k)
        EXPECT_EQ(shown[k].pixels, original) << "retrace " << k + 1;
    for (int frame = 1; frame <= kFrames; ++frame)
        EXPECT_EQ(shown[kPauseRetraces + frame - 1].pixels,
                  withCellsLowered(original, order, frame * kCellsPerFrame))
            << "frame " << frame;
    EXPECT_EQ(vm.frameBuffer(), withCellsLowered(original, order, order.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Dissolve, testing::Values(0u, 1u, 0x5EED1234u, 0xFFFFFFFFu));

}  // namespace
