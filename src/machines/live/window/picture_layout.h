// Where the 320 x 200 picture goes in the window: shown at 4:3, as the mode looked on its
// monitor, letterboxed in whatever size the window has.
#pragma once

#include <algorithm>
#include <array>

namespace platform::live {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The window's first size: the largest of a few 4:3 sizes that fits the desktop's usable area,
// else the smallest of them.
constexpr Size defaultWindowSize(Size usable) {
    constexpr std::array<Size, 3> kSizes{{{1280, 960}, {960, 720}, {640, 480}}};
    for (const Size& size : kSizes) {
        if (size.width <= usable.width && size.height <= usable.height)
            return size;
    }
    return kSizes.back();
}

// The largest 4:3 area centred in an output of `output` pixels.
constexpr Rect pictureRect(Size output) {
    const int width = std::min(output.width, output.height * 4 / 3);
    const int height = width * 3 / 4;
    return {.x = (output.width - width) / 2,
            .y = (output.height - height) / 2,
            .width = width,
            .height = height};
}

}  // namespace platform::live
