#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/assets.h"

namespace {

constexpr int kGlyphs = 42;
constexpr int kSide = 16;
constexpr int kQ = 32;      // glyph of the capital Q (code "q")
constexpr int kComma = 14;  // glyph of the comma (code "_")

std::span<const std::uint8_t, 256> glyph(int g) {
    return std::span<const std::uint8_t, 256>(core::assets::introfnt().data() + 256 * g, 256);
}

// The stored order is reversed: pixel (x, y) of a cell is byte 255 - (16 y + x).
bool ink(int g, int x, int y) {
    return glyph(g)[255 - (kSide * y + x)] == 1;
}

struct Box {
    int left = kSide, right = -1, top = kSide, bottom = -1;
};

Box inkBox(int g, int firstRow = 0, int lastRow = kSide - 1) {
    Box box;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < kSide; ++x)
            if (ink(g, x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

int inkInRow(int g, int y) {
    int count = 0;
    for (int x = 0; x < kSide; ++x)
        count += ink(g, x, y);
    return count;
}

TEST(Font, HoldsOnlyInkAndNoInkBytes) {
    for (std::size_t i = 0; i < core::assets::introfnt().size(); ++i) {
        const int b = core::assets::introfnt()[i];
        ASSERT_TRUE(b == 1 || b == 255) << "byte " << i << " is " << b;
    }
}

TEST(Font, EveryGlyphHasInkAndNoTwoAreAlike) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int g = 0; g < kGlyphs; ++g) {
        EXPECT_NE(inkBox(g).right, -1) << "glyph " << g << " is empty";
        EXPECT_TRUE(seen.insert({glyph(g).begin(), glyph(g).end()}).second)
            << "glyph " << g << " repeats an earlier one";
    }
}

// Column 15 and row 15 stay empty so that neighbouring cells, 17 pixels apart, never touch;
// only the tails of the Q and of the comma reach past the 15 x 15 box.
TEST(Font, InkStaysInTheBoxBarTheTails) {
    const std::set<std::pair<int, int>> qTail{{15, 14}, {14, 15}, {15, 15}};
    for (int g = 0; g < kGlyphs; ++g)
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool inBox = x < kSide - 1 && y < kSide - 1;
                const bool tail = (g == kQ && qTail.contains({x, y})) ||
                                  (g == kComma && y == kSide - 1 && x < kSide - 1);
                if (!inBox && !tail) {
                    EXPECT_FALSE(ink(g, x, y)) << "glyph " << g << " at " << x << "," << y;
                }
            }
    for (const auto& [x, y] : qTail)
        EXPECT_TRUE(ink(kQ, x, y)) << "the Q's tail lacks " << x << "," << y;
}

struct MarkCase {
    const char* name;
    int g;
    int left, right, top, bottom;
};

class MarkBox : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkBox, SitsAtTheLeftOnItsRows) {
    const MarkCase& m = GetParam();
    const Box box = inkBox(m.g);
    EXPECT_EQ(box.left, m.left);
    EXPECT_EQ(box.right, m.right);
    EXPECT_EQ(box.top, m.top);
    EXPECT_EQ(box.bottom, m.bottom);
}

INSTANTIATE_TEST_SUITE_P(Marks, MarkBox,
                         testing::Values(MarkCase{"FullStop", 10, 0, 6, 8, 14},
                                         MarkCase{"Apostrophe", 11, 0, 6, 1, 9},
                                         MarkCase{"Hyphen", 12, 0, 12, 6, 9},
                                         MarkCase{"Comma", kComma, 0, 6, 8, 15},
                                         MarkCase{"ExclamationMark", 15, 0, 5, 0, 14}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(FontMark, CommaIsTheFullStopWithATail) {
    for (int y = 0; y < kSide - 1; ++y)
        for (int x = 0; x < kSide; ++x)
            if (ink(10, x, y)) {
                EXPECT_TRUE(ink(kComma, x, y)) << "the comma lacks the dot at " << x << "," << y;
            }
    EXPECT_GT(inkInRow(kComma, 15), 0);
}

TEST(FontMark, ApostropheSlantsDownToTheLeft) {
    EXPECT_GT(inkBox(11, 1, 1).left, inkBox(11, 9, 9).left);
    EXPECT_GT(inkBox(11, 1, 1).right, inkBox(11, 9, 9).right);
}

TEST(FontMark, ExclamationMarkIsABarToAPointAndADot) {
    const int g = 15;
    for (int y = 0; y <= 9; ++y)
        EXPECT_EQ(inkInRow(g, y), 6) << "row " << y;
    EXPECT_LT(inkInRow(g, 10), 6);
    EXPECT_LT(inkInRow(g, 11), inkInRow(g, 10));
    EXPECT_GT(inkInRow(g, 11), 0);
    EXPECT_EQ(inkInRow(g, 12), 0);
    const Box dot = inkBox(g, 12, 15);
    EXPECT_EQ(dot.right - dot.left + 1, 4);
    EXPECT_EQ(dot.top, 13);
    EXPECT_EQ(dot.bottom, 14);
    EXPECT_EQ(inkInRow(g, 13) + inkInRow(g, 14), 8);
}

}  // namespace
