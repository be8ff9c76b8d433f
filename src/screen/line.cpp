#include "screen/line.h"

namespace screen {
namespace {

// Walks `major` + 1 pixels from `offset`, one `majorStep` per pixel and one `minorStep` each time
// the error term would fall below zero. The error starts at half the major distance, rounded
// down, and stays within 0 .. major - 1. Offsets are 16-bit words: the step after the last
// pixel may wrap, but nothing is written there.
void walk(platform::FrameBuffer& screen, std::uint16_t offset, std::uint16_t majorStep,
          std::uint16_t minorStep, std::uint16_t major, std::uint16_t minor, std::uint8_t col) {
    std::uint16_t error = major / 2;
    for (std::uint16_t count = major + 1; count > 0; --count) {
        screen[offset] = col;
        offset += majorStep;
        if (error < minor) {
            offset += minorStep;
            error = static_cast<std::uint16_t>(error - minor + major);
        } else {
            error -= minor;
        }
    }
}

std::uint16_t distance(std::uint16_t from, std::uint16_t to) {
    return to >= from ? to - from : from - to;
}

bool onScreen(std::uint16_t x, std::uint16_t y) {
    return x < platform::kScreenWidth && y < platform::kScreenHeight;
}

}  // namespace

// A line with an end point off the screen is skipped whole: no caller passes one, and skipping
// keeps every write inside the frame buffer without a test per pixel.
void line(platform::FrameBuffer& screen, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
          std::uint16_t y2, std::uint8_t col) {
    if (!onScreen(x1, y1) || !onScreen(x2, y2))
        return;
    const auto offset = static_cast<std::uint16_t>(y1 * platform::kScreenWidth + x1);
    const std::uint16_t ddx = distance(x1, x2);
    const std::uint16_t ddy = distance(y1, y2);
    const auto sx = static_cast<std::uint16_t>(x2 >= x1 ? 1 : -1);
    const auto sy =
        static_cast<std::uint16_t>(y2 >= y1 ? platform::kScreenWidth : -platform::kScreenWidth);
    if (ddy > ddx)
        walk(screen, offset, sy, sx, ddy, ddx, col);
    else
        walk(screen, offset, sx, sy, ddx, ddy, col);
}

}  // namespace screen
