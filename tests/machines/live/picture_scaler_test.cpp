/*
 * One scaler draws a patterned 320x200 picture into padded buffers of several sizes, and each
 * result is compared with a lookup worked out here in integers.
 */
#include "machines/live/window/picture_scaler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace platform::live;

// Every window pixel shows the picture pixel under its centre, in that index's colour, for
// exact and uneven scales; the rows outside the area are not touched.
TEST(PictureScaler, EachWindowPixelTakesThePicturePixelUnderItsCentre) {
    platform::Scanout scanout;
    // Neighbours differ by 7 across and, modulo 256, by 193 down, so a sample one pixel off shows
    // a different index.
    for (std::size_t i = 0; i < scanout.pixels.size(); ++i)
        scanout.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xff000000u | static_cast<std::uint32_t>(i * 0x010203u);
    PictureScaler scaler;
    // 640x480 comes back last, so anything the scaler keeps from another size would show.
    for (const Size area : {Size{640, 480}, Size{1280, 960}, Size{1001, 751}, Size{320, 200},
                            Size{213, 160}, Size{640, 480}}) {
        // The 12 spare bytes a row, and one spare row below, keep their 0xee unless drawing
        // overruns.
        const std::size_t pitch = 4 * static_cast<std::size_t>(area.width) + 12;
        std::vector<std::uint8_t> rows(pitch * static_cast<std::size_t>(area.height + 1), 0xee);
        scaler.draw(scanout, colours, area, rows.data(), pitch);
        int wrong = 0;
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                // The centre x + 1/2 is doubled to stay whole: at width 213, x = 1 gives 960 / 426
                // = 2, skipping column 1.
                const int sx = (2 * x + 1) * 320 / (2 * area.width);
                const int sy = (2 * y + 1) * 200 / (2 * area.height);
                std::uint32_t shown = 0;
                std::memcpy(&shown, &rows[static_cast<std::size_t>(y) * pitch + 4 * std::size_t(x)],
                            4);
                wrong += shown == colours[scanout.pixels[std::size_t(sy * 320 + sx)]] ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << area.width << "x" << area.height;
        EXPECT_EQ(rows[static_cast<std::size_t>(area.height) * pitch], 0xee)
            << "drew below the area";
        EXPECT_EQ(rows[4 * static_cast<std::size_t>(area.width)], 0xee) << "drew beyond a row";
    }
}

}  // namespace
