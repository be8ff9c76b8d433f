// Facts of the committed picture and palette: the colours in use, where the background must be,
// and the palette entries as stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "core/assets.h"

namespace {

constexpr int kWidth = 320;
constexpr std::uint8_t kBackground = 15;

std::uint8_t pixel(int x, int y) {
    return core::assets::intromk()[y * kWidth + x];
}

struct Rect {
    int left, top, right, bottom;  // inclusive
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

constexpr Rect kTitleBand{4, 10, 313, 77};
constexpr Rect kHead{86, 81, 226, 193};

std::set<int> coloursIn(const Rect& r) {
    std::set<int> colours;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            colours.insert(pixel(x, y));
    return colours;
}

TEST(Picture, UsesExactlyThePictureColours) {
    const std::set<int> expected{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 16, 17, 18, 19, 20, 21, 23, 25, 26, 27};
    EXPECT_EQ(coloursIn({0, 0, 319, 199}), expected);
}

// The title's edges blend through 16 and 17, the head's through 25 and 26; pink belongs to the
// title and the hat, face and tongue colours to the head.
TEST(Picture, TitleAndHeadKeepToTheirOwnColours) {
    EXPECT_EQ(coloursIn(kTitleBand), (std::set<int>{7, 8, 9, 15, 16, 17, 27}));
    const std::set<int> head = coloursIn(kHead);
    for (int titleOnly : {7, 8, 9, 16, 17})
        EXPECT_EQ(head.count(titleOnly), 0u) << "colour " << titleOnly;
}

TEST(Picture, BackgroundFillsEverythingOutsideTheTitleAndHead) {
    int outside = 0, background = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < kWidth; ++x) {
            background += pixel(x, y) == kBackground;
            if (kTitleBand.contains(x, y) || kHead.contains(x, y))
                continue;
            ++outside;
            EXPECT_EQ(pixel(x, y), kBackground) << "at " << x << "," << y;
        }
    EXPECT_GT(outside, 0);
    // The figures cover a bit under half of the screen.
    EXPECT_GT(background, 34000);
    EXPECT_LT(background, 42000);
}

TEST(Picture, RowsAboveTheTitleAndBelowTheChinAreBackground) {
    for (int y : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 194, 195, 196, 197, 198, 199})
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixel(x, y), kBackground) << "at " << x << "," << y;
}

struct Entry {
    int index;
    std::uint8_t red, green, blue;
};

// The stored palette: the picture's bank, then the pure colours scattered over the other banks.
std::vector<Entry> storedPalette() {
    std::vector<Entry> entries{
        {1, 20, 20, 20}, {2, 41, 41, 41}, {3, 23, 16, 8},   {4, 43, 33, 17},   {5, 36, 27, 13},
        {6, 29, 21, 11}, {7, 52, 24, 31}, {8, 34, 15, 20},  {9, 16, 7, 9},     {10, 7, 4, 2},
        {11, 15, 10, 5}, {12, 46, 0, 0},  {13, 30, 0, 0},   {14, 14, 0, 0},    {15, 0, 40, 43},
        {16, 0, 26, 28}, {17, 0, 12, 13}, {18, 21, 29, 6},  {19, 3, 36, 11},   {20, 29, 43, 11},
        {21, 5, 43, 14}, {22, 4, 39, 12}, {23, 63, 63, 63}, {24, 5, 43, 14},   {25, 0, 26, 28},
        {26, 0, 12, 13}, {74, 0, 12, 51}, {141, 0, 4, 0},   {255, 63, 63, 63},
    };
    const auto all = [&](std::uint8_t r, std::uint8_t g, std::uint8_t b,
                         std::initializer_list<int> indices) {
        for (int i : indices)
            entries.push_back({i, r, g, b});
    };
    all(0, 0, 63, {41, 73, 105, 121, 153, 169, 177, 181, 185, 217, 233, 249});
    all(0, 12, 50, {42, 106, 154, 218, 250});
    all(0, 38, 38, {43, 59, 75, 76, 107, 123, 155, 187, 251});
    all(0, 50, 25, {44, 108, 156, 188, 220, 236, 252});
    all(0, 63, 0, {45, 77, 109, 125, 157, 173, 189, 211, 221, 253});
    all(63, 0, 0, {49,  50,  51,  67,  68,  69,  70,  81,  82,  83,  113, 114, 115, 116, 117, 118,
                   129, 134, 145, 146, 147, 148, 149, 150, 208, 214, 225, 229, 242, 243, 244});
    return entries;
}

TEST(StoredPalette, EntriesAreAsTabulatedAndAllOthersBlack) {
    std::vector<Entry> expected(256);
    for (int i = 0; i < 256; ++i)
        expected[i] = {i, 0, 0, 0};
    for (const Entry& e : storedPalette())
        expected[e.index] = e;
    const auto pal = core::assets::intropal();
    for (const Entry& e : expected) {
        EXPECT_EQ(pal[3 * e.index], e.red) << "entry " << e.index;
        EXPECT_EQ(pal[3 * e.index + 1], e.green) << "entry " << e.index;
        EXPECT_EQ(pal[3 * e.index + 2], e.blue) << "entry " << e.index;
    }
}

}  // namespace
