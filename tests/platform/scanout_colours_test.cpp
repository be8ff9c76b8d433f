// A scanout turned into the pixels a display shows.
#include "platform/scanout_colours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace platform;

TEST(ScanoutColours, ColourComponentsSpanTheFullByteRange) {
    EXPECT_EQ(componentToByte(0), 0);
    EXPECT_EQ(componentToByte(63), 255);
    // Six bits are stretched to eight: 40 * 255 / 63 is 161.9, hence 162. A plain shift by two
    // would give 160, and only 252 for 63.
    EXPECT_EQ(componentToByte(40), 162);
    EXPECT_EQ(componentToByte(43), 174);
    EXPECT_EQ(componentToByte(64 + 40), 162);  // the DAC has six bits
}

TEST(ScanoutColours, EachIndexBecomesItsRegistersColourInRowsAPitchApart) {
    platform::Scanout scanout;
    scanout.pixels.fill(15);
    scanout.pixels[199 * 320 + 319] = 7;
    // Each index owns three registers in the order red, green, blue, so index 15 gets green 40 and
    // blue 43, and index 7 gets red 63.
    scanout.colours[3 * 15 + 1] = 40;
    scanout.colours[3 * 15 + 2] = 43;
    scanout.colours[3 * 7] = 63;
    constexpr std::size_t kPitch = 1300;  // 20 bytes beyond a row
    // The 0xee filler exposes stray writes: a row takes 320 * 4 = 1280 bytes, so bytes 1280 to
    // 1299 belong to no pixel.
    std::vector<std::uint8_t> rows(200 * kPitch, 0xee);
    scanoutToPixels(scanout, rows.data(), kPitch);
    const auto pixel = [&](int x, int y) {
        std::uint32_t value = 0;
        std::memcpy(&value, rows.data() + y * kPitch + 4 * x, 4);
        return value;
    };
    EXPECT_EQ(pixel(0, 0), 0xff00a2aeu);
    EXPECT_EQ(pixel(318, 199), 0xff00a2aeu);
    EXPECT_EQ(pixel(319, 199), 0xffff0000u);
    EXPECT_EQ(rows[1280], 0xee);  // the row's padding is left alone
}

// A window's memory may keep its components in another order, or without alpha.
TEST(ScanoutColours, PixelColoursFollowTheLayoutGiven) {
    ColourRegisters colours{};
    colours[3 * 15 + 1] = 40;
    colours[3 * 15 + 2] = 43;
    colours[3 * 7] = 63;
    struct Case {
        PixelLayout layout;
        std::uint32_t fifteen;
        std::uint32_t seven;
    };
    // Components are shifted into place and the opaque bits added. In the second layout green 0xa2
    // moves up 8 bits and blue 0xae 16, giving 0x00aea200.
    for (const Case c : {Case{kArgbPixels, 0xff00a2aeu, 0xffff0000u},
                         Case{{.redShift = 0, .greenShift = 8, .blueShift = 16, .opaque = 0},
                              0x00aea200u,
                              0x000000ffu},
                         Case{{.redShift = 24, .greenShift = 16, .blueShift = 8, .opaque = 0xffu},
                              0x00a2aeffu,
                              0xff0000ffu}}) {
        const auto pixels = pixelColours(colours, c.layout);
        // The red shift differs in each case, so printing it identifies the layout that failed.
        EXPECT_EQ(pixels[15], c.fifteen) << c.layout.redShift;
        EXPECT_EQ(pixels[7], c.seven) << c.layout.redShift;
        // Index 0 has all its registers at zero, which leaves just the opaque bits.
        EXPECT_EQ(pixels[0], c.layout.opaque) << "black";
    }
}

TEST(ScanoutColours, RgbFramesHoldThreeBytesAPixelInRowOrder) {
    // Relies on a new Scanout being zeroed: pixel 0 keeps index 0, whose colour is black.
    Scanout scanout;
    scanout.pixels[1] = 7;
    scanout.colours[3 * 7] = 63;
    scanout.colours[3 * 7 + 2] = 40;
    std::vector<std::uint8_t> rgb;
    scanoutToRgb(scanout, rgb);
    // Stops the test here if the frame is short, since the next check reads its first six bytes.
    ASSERT_EQ(rgb.size(), 3u * 64000);
    EXPECT_EQ((std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 6)),
              (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 162}));
}

TEST(ScanoutColours, RgbaFramesHoldRedGreenBlueAndAnOpaqueAlphaInRowOrder) {
    Scanout scanout;
    scanout.pixels.fill(3);
    scanout.pixels[kScreenBytes - 1] = 7;
    scanout.colours[3 * 3 + 1] = 40;
    scanout.colours[3 * 7] = 63;
    scanout.colours[3 * 7 + 2] = 43;
    // The caller provides the memory, with one spare byte as a guard. The last five bytes checked
    // below are the final pixel and that guard.
    std::vector<std::uint8_t> rgba(kRgbaFrameBytes + 1, 0xee);
    scanoutToRgba(scanout, rgba.data());
    EXPECT_EQ((std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4)),
              (std::vector<std::uint8_t>{0, 162, 0, 255}));
    EXPECT_EQ((std::vector<std::uint8_t>(rgba.end() - 5, rgba.end())),
              (std::vector<std::uint8_t>{255, 0, 174, 255, 0xee}));  // nothing written beyond
}

}  // namespace
