// A scanout as the window's pixels: each index through the colour registers, whose 6-bit
// components become 8-bit ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/machine.h"

namespace platform::live {

// A colour register's 6-bit component (the upper two bits are ignored, as by the DAC) as 8 bits.
constexpr std::uint8_t componentToByte(std::uint8_t value) {
    const auto six = static_cast<std::uint8_t>(value & 63);
    return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

// The 256 colour registers as 0xAARRGGBB pixels.
inline std::array<std::uint32_t, kColourCount> pixelColours(const ColourRegisters& colours) {
    std::array<std::uint32_t, kColourCount> pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t red = componentToByte(colours[3 * i]);
        const std::uint32_t green = componentToByte(colours[3 * i + 1]);
        const std::uint32_t blue = componentToByte(colours[3 * i + 2]);
        pixels[i] = 0xff000000u | red << 16 | green << 8 | blue;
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

}  // namespace platform::live
