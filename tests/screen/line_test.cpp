#include "screen/line.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;  // (x, y)

constexpr std::uint8_t kInk = 9;

// The pixels a line leaves on an empty screen.
std::set<Pixel> drawn(int x1, int y1, int x2, int y2) {
    auto screen = std::make_unique<platform::FrameBuffer>();
    screen::line(*screen, static_cast<std::uint16_t>(x1), static_cast<std::uint16_t>(y1),
                 static_cast<std::uint16_t>(x2), static_cast<std::uint16_t>(y2), kInk);
    std::set<Pixel> pixels;
    for (int offset = 0; offset < platform::kScreenBytes; ++offset) {
        if ((*screen)[offset] == 0)
            continue;
        EXPECT_EQ((*screen)[offset], kInk) << "offset " << offset;
        pixels.insert({offset % 320, offset / 320});
    }
    return pixels;
}

int ceilDiv(int numerator, int denominator) {
    return numerator >= 0 ? (numerator + denominator - 1) / denominator
                          : -(-numerator / denominator);
}

// Pixel k of a line, k = 0..max(ddx, ddy), from the closed form: k steps along the major axis
// (a tie goes to x) and ceil((k * minor - floor(major / 2)) / major) steps along the minor one.
std::vector<Pixel> closedForm(int x1, int y1, int x2, int y2) {
    const int ddx = std::abs(x2 - x1), ddy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const bool xMajor = ddx >= ddy;
    const int major = xMajor ? ddx : ddy, minor = xMajor ? ddy : ddx;
    std::vector<Pixel> pixels;
    for (int k = 0; k <= major; ++k) {
        const int across = major == 0 ? 0 : ceilDiv(k * minor - major / 2, major);
        pixels.push_back(xMajor ? Pixel{x1 + k * sx, y1 + across * sy}
                                : Pixel{x1 + across * sx, y1 + k * sy});
    }
    return pixels;
}

// Each list is in drawing order. Every pixel of a line has its own position along the major
// axis, so the set on the screen together with the first and last pixel fixes the order; the
// direction shows in the pixels themselves (see the two directions of (0,0)-(2,1)).
struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<Pixel> pixels;
};

class LinePixels : public testing::TestWithParam<LineCase> {};

TEST_P(LinePixels, SetsExactlyTheListedPixels) {
    const LineCase& c = GetParam();
    EXPECT_EQ(drawn(c.x1, c.y1, c.x2, c.y2), std::set<Pixel>(c.pixels.begin(), c.pixels.end()));
    if (!c.pixels.empty()) {
        EXPECT_EQ(c.pixels.front(), Pixel(c.x1, c.y1));
        EXPECT_EQ(c.pixels.back(), Pixel(c.x2, c.y2));
        EXPECT_EQ(closedForm(c.x1, c.y1, c.x2, c.y2), c.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line, LinePixels,
    testing::Values(
        LineCase{"Forward", 0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
        LineCase{"Backward", 2, 1, 0, 0, {{2, 1}, {1, 1}, {0, 0}}},
        LineCase{"Shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        LineCase{"Steep", 0, 0, 1, 2, {{0, 0}, {0, 1}, {1, 2}}},
        LineCase{"TieGoesToX", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"Point", 10, 10, 10, 10, {{10, 10}}},
        LineCase{"VerticalUp", 7, 12, 7, 9, {{7, 12}, {7, 11}, {7, 10}, {7, 9}}},
        LineCase{
            "HorizontalLeft", 319, 199, 316, 199, {{319, 199}, {318, 199}, {317, 199}, {316, 199}}},
        LineCase{"EndOffScreenRight", 0, 0, 320, 0, {}},
        LineCase{"StartOffScreenBelow", 5, 200, 5, 199, {}}),
    [](const testing::TestParamInfo<LineCase>& test) { return std::string(test.param.name); });

TEST(Line, EveryLineInABoxMatchesTheClosedForm) {
    constexpr int kLeft = 150, kTop = 90, kSize = 8;
    for (int x1 = kLeft; x1 < kLeft + kSize; ++x1)
        for (int y1 = kTop; y1 < kTop + kSize; ++y1)
            for (int x2 = kLeft; x2 < kLeft + kSize; ++x2)
                for (int y2 = kTop; y2 < kTop + kSize; ++y2) {
                    const auto expected = closedForm(x1, y1, x2, y2);
                    ASSERT_EQ(drawn(x1, y1, x2, y2),
                              std::set<Pixel>(expected.begin(), expected.end()))
                        << "(" << x1 << ", " << y1 << ") - (" << x2 << ", " << y2 << ")";
                }
}

TEST(Line, ScreenSpanningLinesMatchTheClosedForm) {
    const std::vector<std::array<int, 4>> lines = {
        {0, 0, 319, 199}, {319, 0, 0, 199}, {0, 199, 319, 198}, {318, 0, 319, 199}};
    for (const auto& [x1, y1, x2, y2] : lines) {
        const auto expected = closedForm(x1, y1, x2, y2);
        EXPECT_EQ(drawn(x1, y1, x2, y2), std::set<Pixel>(expected.begin(), expected.end()))
            << "(" << x1 << ", " << y1 << ") - (" << x2 << ", " << y2 << ")";
    }
}

}  // namespace
