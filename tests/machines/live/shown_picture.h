// Whether a screenshot shows the intro's first picture: where it stands (the smallest rectangle
// of its background colour), its shape (4:3) and its pixels in the picture's own colours.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "core/assets.h"
#include "machines/live/x_server.h"

namespace live_test {

// Palette entry 15, (0, 40, 43), on screen.
inline bool isBackground(const Rgb& c) {
    return c.red <= 3 && std::abs(c.green - 162) <= 3 && std::abs(c.blue - 174) <= 3;
}

struct Area {
    int left = 0;
    int top = 0;
    int right = -1;  // inclusive
    int bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// The smallest rectangle holding every background pixel: the picture, whose top and bottom
// rows are all background.
inline Area backgroundArea(const Image& image) {
    Area area{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!isBackground(image.at(x, y)))
                continue;
            area.left = std::min(area.left, x);
            area.right = std::max(area.right, x);
            area.top = std::min(area.top, y);
            area.bottom = std::max(area.bottom, y);
        }
    }
    return area;
}

// The screen pixel showing picture pixel (x, y) of 320 x 200.
inline const Rgb& pictureAt(const Image& image, const Area& area, int x, int y) {
    return image.at(area.left + (2 * x + 1) * area.width() / 640,
                    area.top + (2 * y + 1) * area.height() / 400);
}

// The embedded picture's colour for picture pixel (x, y), each 0..63 component as 0..255.
inline Rgb pictureColour(int x, int y) {
    const std::uint8_t index = core::assets::intromk()[static_cast<std::size_t>(y * 320 + x)];
    const auto component = [index](int rgb) {
        return (core::assets::intropal()[static_cast<std::size_t>(3 * index + rgb)] * 255 + 31) /
               63;
    };
    return {component(0), component(1), component(2)};
}

inline bool near(const Rgb& a, const Rgb& b) {
    return std::abs(a.red - b.red) <= 2 && std::abs(a.green - b.green) <= 2 &&
           std::abs(a.blue - b.blue) <= 2;
}

inline void expectPictureShown(const Image& image) {
    const Area area = backgroundArea(image);
    ASSERT_GE(area.width(), 320) << "no picture background on screen";
    EXPECT_NEAR(static_cast<double>(area.width()) / area.height(), 4.0 / 3.0, 0.01);
    for (const int x : {2, 80, 160, 240, 317}) {
        for (const int y : {2, 7, 195, 198})
            EXPECT_TRUE(isBackground(pictureAt(image, area, x, y))) << x << "," << y;
    }
    // The whole picture in its own colours, but for the odd pixel a first blink may change.
    int matching = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            matching += near(pictureAt(image, area, x, y), pictureColour(x, y)) ? 1 : 0;
    }
    EXPECT_GE(matching, 64'000 * 99 / 100);
}

}  // namespace live_test
