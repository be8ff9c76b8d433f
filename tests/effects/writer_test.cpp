#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/random.h"
#include "effects/writer.h"
#include "machines/virtual/virtual_machine.h"
#include "screen/screen.h"
#include "support/scene_rig.h"

namespace {

using effects::WriteMode;
using Line = std::array<std::uint8_t, 18>;

constexpr std::uint8_t kNoInk = 255;
constexpr std::uint8_t kColour = 200;

Line lineOf(std::string_view text) {
    Line line;
    line.fill(' ');
    std::copy(text.begin(), text.end(), line.begin());
    return line;
}

// Glyph `glyph`'s byte `byte` (stored order) becomes `value`.
void setGlyphByte(core::State& state, int glyph, int byte, std::uint8_t value) {
    state.FONTTITAULU[glyph * 256 + byte] = value;
}

class Writer : public testing::Test, protected support::SceneRig {
  protected:
    Writer() {
        state.FONTTITAULU.fill(kNoInk);
        for (int k = 0; k < 64000; ++k)  // a screen that shows any pixel left out or overdrawn
            vm.frameBuffer()[k] = static_cast<std::uint8_t>(k % 199);
    }

    void write(const Line& line, std::uint16_t top, std::uint16_t left, WriteMode mode) {
        effects::writeText(vm, state, line, top, left, kColour, mode);
    }

    // The pixels that now differ from the screen `before`, as (column, row) pairs.
    std::set<std::pair<int, int>> changedSince(const platform::FrameBuffer& before) const {
        std::set<std::pair<int, int>> changed;
        for (int k = 0; k < 64000; ++k)
            if (vm.screen().pixels[k] != before[k])
                changed.insert({k % 320, k / 320});
        return changed;
    }
};

TEST_F(Writer, GlyphCodeSelectsGlyphAndItsBackToFrontPixel) {
    for (int glyph = 0; glyph < 42; ++glyph)  // one ink pixel each, at a place of its own
        setGlyphByte(state, glyph, glyph * 6, 1);
    struct Case {
        std::uint8_t code;
        bool drawn;
        int column, row;  // of the one ink pixel within the cell
    };
    const Case cases[] = {
        {'Q', true, 15, 15},  // glyph 0, its first byte: the bottom-right pixel
        {'Z', true, 9, 12},   // glyph 9, byte 54
        {'a', true, 15, 9},   // glyph 16, byte 96
        {'z', true, 9, 0},    // glyph 41, byte 246
        {'P', false, 0, 0},  {'{', false, 0, 0}, {' ', false, 0, 0},
        {0, false, 0, 0},    {255, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        Line line = lineOf("");
        line[4] = c.code;
        const platform::FrameBuffer before = vm.frameBuffer();
        write(line, 40, 8, WriteMode::AtOnce);
        const auto changed = changedSince(before);
        if (c.drawn)
            EXPECT_EQ(changed,
                      (std::set<std::pair<int, int>>{{8 + 4 * 17 + c.column, 40 + c.row}}));
        else
            EXPECT_TRUE(changed.empty());
        vm.frameBuffer() = before;
    }
}

TEST_F(Writer, InksOnlyBytesOfOneAndLeavesTheRestAsItWas) {
    const std::uint8_t values[] = {1, 0, 2, kNoInk};
    for (int byte = 0; byte < 256; ++byte)
        setGlyphByte(state, 16, byte, values[byte % 4]);
    platform::FrameBuffer expected = vm.frameBuffer();
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            if ((255 - (16 * row + column)) % 4 == 0)
                expected[(100 + row) * 320 + 30 + column] = kColour;
    write(lineOf("a"), 100, 30, WriteMode::AtOnce);
    EXPECT_EQ(vm.frameBuffer(), expected);
}

TEST_F(Writer, InkStaysInsideItsCellSeventeenPixelsApart) {
    for (int byte = 0; byte < 256; ++byte)
        setGlyphByte(state, 16, byte, 1);  // a glyph inked over the whole cell
    Line full;
    full.fill('a');
    const platform::FrameBuffer before = vm.frameBuffer();
    write(full, 20, 8, WriteMode::AtOnce);
    std::set<std::pair<int, int>> expected;
    for (int position = 0; position < 18; ++position)
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 16; ++column)
                expected.insert({8 + 17 * position + column, 20 + row});
    EXPECT_EQ(changedSince(before), expected);
}

TEST_F(Writer, AtOnceTakesNoFrameAndLeavesThePositionAt18) {
    state.i = 7;
    write(lineOf("you"), 160, 8, WriteMode::AtOnce);
    EXPECT_EQ(vm.retrace(), 0);
    EXPECT_TRUE(vm.scanouts().empty());
    EXPECT_EQ(state.i, 18);
}

TEST_F(Writer, BlankLineStillTakes18FramesAndDrawsNothing) {
    const platform::FrameBuffer before = vm.frameBuffer();
    const std::uint32_t seed = state.seed = 99;
    write(lineOf(""), 35, 8, WriteMode::RandomReveal);
    EXPECT_EQ(vm.retrace(), 18);
    EXPECT_EQ(vm.frameBuffer(), before);
    EXPECT_NE(state.seed, seed);
}

// Each position drawn in its own frame: clearing the screen after every scanout makes each
// scanout show only what was drawn since the one before, so a position drawn twice would
// show up again. A position is drawn before its wait, so it shows in the frame that wait ends:
// the first one in the frame the line begins in.
TEST(WriterReveal, RevealsEachPositionOnceInTheGeneratorsFirstHitOrder) {
    for (std::uint32_t seed : {0u, 1u, 0x2B1C0A17u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        std::uint32_t replay = seed;
        std::vector<int> order;
        while (order.size() < 18) {
            const int pick = core::randomBelow(replay, 18) + 1;
            if (std::ranges::find(order, pick) == order.end())
                order.push_back(pick);
        }

        platform::VirtualMachine* machine = nullptr;
        std::vector<std::set<int>> inkedPerFrame;
        support::LimitedMachine rig({.onScanout = [&](std::int64_t, const platform::Scanout& s) {
            std::set<int> positions;
            for (int k = 0; k < 64000; ++k)
                if (s.pixels[k] == kColour)
                    positions.insert((k % 320 - 8) / 17 + 1);
            inkedPerFrame.push_back(positions);
            machine->frameBuffer().fill(0);
        }});
        platform::VirtualMachine& vm = rig.vm;
        machine = &vm;
        (void)vm.graphicsMode();
        vm.waitRetrace();  // the frame the line begins in
        core::State state;
        state.FONTTITAULU.fill(1);
        state.seed = seed;
        Line line;
        line.fill('a');
        effects::writeText(vm, state, line, 24, 8, kColour, WriteMode::RandomReveal);

        ASSERT_EQ(inkedPerFrame.size(), 18u);
        for (int frame = 0; frame < 18; ++frame)
            EXPECT_EQ(inkedPerFrame[frame], std::set<int>{order[frame]}) << "frame " << frame;
        EXPECT_EQ(state.seed, replay);  // no generator call beyond the last new position
    }
}

TEST(GreetingsBands, FillsThreeBandsOfRows) {
    platform::FrameBuffer frame;
    frame.fill(77);
    effects::greetingsBands(frame);
    const std::pair<int, std::uint8_t> rows[] = {{0, 2},    {19, 2},  {20, 14}, {100, 14},
                                                 {178, 14}, {179, 2}, {199, 2}};
    for (const auto& [row, colour] : rows)
        for (int column = 0; column < 320; ++column)
            ASSERT_EQ(frame[row * 320 + column], colour) << column << ", " << row;
    EXPECT_EQ(std::ranges::count(frame, 2), 41 * 320);
    EXPECT_EQ(std::ranges::count(frame, 14), 159 * 320);
}

}  // namespace
