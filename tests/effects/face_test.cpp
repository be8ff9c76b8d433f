#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/face.h"
#include "machines/virtual/virtual_machine.h"
#include "screen/screen.h"
#include "support/scene_rig.h"

namespace {

struct SpriteCase {
    const char* name;
    int size;
    int left, top, width, height;
    bool backToFront;  // the first byte is the bottom-right pixel
    int firstByteColumn, firstByteRow;
    void (*load)(core::State&, const std::vector<std::uint8_t>&);
    void (*draw)(platform::Machine&, const core::State&);
};

void PrintTo(const SpriteCase& c, std::ostream* os) {
    *os << c.name;
}

void loadEye(core::State& state, const std::vector<std::uint8_t>& bytes) {
    effects::copyEye(state, std::span<const std::uint8_t, 256>(bytes.data(), 256));
}
void loadTongue(core::State& state, const std::vector<std::uint8_t>& bytes) {
    effects::copyTongue(state, std::span<const std::uint8_t, 792>(bytes.data(), 792));
}

const SpriteCase kSprites[] = {
    {"Eye", 256, 172, 136, 16, 16, true, 187, 151, loadEye, effects::draweye},
    {"Tongue", 792, 151, 137, 36, 22, false, 151, 137, loadTongue, effects::drawtongue},
};

class SpriteDraw : public testing::TestWithParam<SpriteCase>, protected support::SceneRig {
  protected:
    // Fills the screen with `background`, loads `sprite` and draws it; returns the screen before.
    platform::FrameBuffer drawOver(std::uint8_t background,
                                   const std::vector<std::uint8_t>& sprite) {
        vm.frameBuffer().fill(background);
        const platform::FrameBuffer before = vm.frameBuffer();
        GetParam().load(state, sprite);
        GetParam().draw(vm, state);
        return before;
    }
};

std::uint8_t at(const platform::FrameBuffer& frame, int x, int y) {
    return frame[y * 320 + x];
}

TEST_P(SpriteDraw, PlacesEveryByteInItsPixelOrder) {
    const SpriteCase& c = GetParam();
    std::vector<std::uint8_t> sprite(c.size);
    for (int k = 0; k < c.size; ++k)
        sprite[k] = static_cast<std::uint8_t>(k * 37 + 11);  // 256 consecutive bytes all differ
    platform::FrameBuffer expected = drawOver(0xFF, sprite);
    for (int k = 0; k < c.size; ++k) {
        const int column = c.backToFront ? c.width - 1 - k % c.width : k % c.width;
        const int row = c.backToFront ? c.height - 1 - k / c.width : k / c.width;
        expected[(c.top + row) * 320 + c.left + column] = sprite[k];
    }
    EXPECT_EQ(at(vm.frameBuffer(), c.firstByteColumn, c.firstByteRow), sprite[0]);
    EXPECT_EQ(vm.frameBuffer(), expected);
}

TEST_P(SpriteDraw, ReplacesTheWholeRectangleWhateverTheBytes) {
    const SpriteCase& c = GetParam();
    drawOver(0xFF, std::vector<std::uint8_t>(c.size, 0));
    int zeros = 0;
    for (std::uint8_t pixel : vm.frameBuffer())
        zeros += pixel == 0;
    EXPECT_EQ(zeros, c.size);
    EXPECT_EQ(at(vm.frameBuffer(), c.left, c.top), 0);
    EXPECT_EQ(at(vm.frameBuffer(), c.left + c.width - 1, c.top + c.height - 1), 0);
}

TEST_P(SpriteDraw, CostsOneFrameAndDrawsRightAfterItsRetrace) {
    vm.waitRetrace();  // the frame before the drawing
    const auto start = vm.retrace();
    const platform::FrameBuffer before =
        drawOver(0x40, std::vector<std::uint8_t>(GetParam().size, 0x41));
    EXPECT_EQ(vm.retrace() - start, 1);
    vm.textMode();  // takes the scanout of the drawing's retrace
    ASSERT_EQ(vm.scanoutRetraces(), (std::vector<std::int64_t>{start, start + 1}));
    EXPECT_EQ(vm.scanouts()[0].pixels, before);            // the frame before shows no sprite yet
    EXPECT_EQ(vm.scanouts()[1].pixels, vm.frameBuffer());  // the drawing's own retrace shows it
    EXPECT_NE(vm.frameBuffer(), before);
}

INSTANTIATE_TEST_SUITE_P(Face, SpriteDraw, testing::ValuesIn(kSprites),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
