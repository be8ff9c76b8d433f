// A scanout as a display shows it, for every machine and tool that turns one into pixels: each
// index through the colour registers, whose 6-bit components become 8-bit ones. No library is
// involved, so the live window, the capture and the page convert alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/machine.h"

namespace platform {

// A colour register's 6-bit component (the upper two bits are ignored, as by the DAC) as 8 bits:
// 0 stays 0 and 63 becomes 255.
constexpr std::uint8_t componentToByte(std::uint8_t value) {
    const auto six = static_cast<std::uint8_t>(value & 63);
    return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

// Where a 32-bit pixel keeps its 8-bit red, green and blue, and the bits that make it opaque.
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::uint32_t opaque = 0xff000000u;
};

// 0xAARRGGBB, as a texture of SDL's ARGB8888 and most window surfaces hold them.
inline constexpr PixelLayout kArgbPixels{};

// The 256 colour registers as 32-bit pixels of `layout` (alpha opaque, where there is one).
inline std::array<std::uint32_t, kColourCount> pixelColours(const ColourRegisters& colours,
                                                            PixelLayout layout = kArgbPixels) {
    std::array<std::uint32_t, kColourCount> pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t red = componentToByte(colours[3 * i]);
        const std::uint32_t green = componentToByte(colours[3 * i + 1]);
        const std::uint32_t blue = componentToByte(colours[3 * i + 2]);
        pixels[i] = layout.opaque | red << layout.redShift | green << layout.greenShift |
                    blue << layout.blueShift;
    }
    return pixels;
}

// Writes the 320 x 200 0xAARRGGBB pixels of `scanout` into rows `pitch` bytes apart.
inline void scanoutToPixels(const Scanout& scanout, std::uint8_t* rows, std::size_t pitch) {
    const auto colours = pixelColours(scanout.colours);
    for (int y = 0; y < kScreenHeight; ++y, rows += pitch) {
        const std::uint8_t* in = scanout.pixels.data() + y * kScreenWidth;
        std::array<std::uint32_t, kScreenWidth> row;
        for (int x = 0; x < kScreenWidth; ++x)
            row[x] = colours[in[x]];
        std::memcpy(rows, row.data(), sizeof row);
    }
}

// Each colour register as `kBytes` bytes a pixel: red, green, blue, then (for four) an opaque
// alpha.
template <std::size_t kBytes>
std::array<std::uint8_t, kColourCount * kBytes> colourBytes(const ColourRegisters& colours) {
    static_assert(kBytes == 3 || kBytes == 4);
    std::array<std::uint8_t, kColourCount * kBytes> levels{};
    for (std::size_t i = 0; i < kColourCount; ++i) {
        for (std::size_t c = 0; c < 3; ++c)
            levels[kBytes * i + c] = componentToByte(colours[3 * i + c]);
        if constexpr (kBytes == 4)
            levels[kBytes * i + 3] = 255;
    }
    return levels;
}

// The scanout as `kBytes` bytes a pixel (see colourBytes), row by row from the top, into `out`
// (kScreenBytes * kBytes bytes).
template <std::size_t kBytes>
void scanoutToBytes(const Scanout& scanout, std::uint8_t* out) {
    const auto levels = colourBytes<kBytes>(scanout.colours);
    for (const std::uint8_t index : scanout.pixels) {
        std::memcpy(out, &levels[kBytes * std::size_t{index}], kBytes);
        out += kBytes;
    }
}

inline constexpr std::size_t kRgbFrameBytes = 3 * std::size_t{kScreenBytes};
inline constexpr std::size_t kRgbaFrameBytes = 4 * std::size_t{kScreenBytes};

// The scanout as 8-bit RGB, three bytes a pixel, row by row from the top.
inline void scanoutToRgb(const Scanout& scanout, std::vector<std::uint8_t>& rgb) {
    rgb.resize(kRgbFrameBytes);
    scanoutToBytes<3>(scanout, rgb.data());
}

// The scanout as a canvas's RGBA bytes (red, green, blue, alpha a pixel), row by row from the
// top, into `rgba` (kRgbaFrameBytes bytes).
inline void scanoutToRgba(const Scanout& scanout, std::uint8_t* rgba) {
    scanoutToBytes<4>(scanout, rgba);
}

}  // namespace platform
