// The live machine's pure pieces: key decoding, the audible-frame estimate, the retrace
// schedule and the picture's place in the window.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/audible_position.h"
#include "platform/live/picture_layout.h"
#include "platform/live/picture_scaler.h"
#include "platform/live/renderer_choice.h"
#include "platform/live/terminal_keys.h"
#include "platform/live/video_drivers.h"
#include "platform/retrace_timing.h"

namespace {

using namespace platform;
using namespace platform::live;
using std::chrono::nanoseconds;
using Bytes = std::vector<std::uint8_t>;

struct KeyCase {
    std::string bytes;
    bool complete;  // nothing more arrived in time
    bool needMore;
    Bytes keys;
};

TEST(TerminalKeys, SequencesBecomePcKeysAndAnythingElsePassesThrough) {
    const std::vector<KeyCase> cases = {
        {"\x1b[A", false, false, {0, 72}},           // cursor up
        {"\x1bOD", false, false, {0, 75}},           // cursor left, application mode
        {"\x1b[6~", false, false, {0, 81}},          // page down
        {"\x1bOP", false, false, {0, 59}},           // F1
        {"\x1b[21~", false, false, {0, 68}},         // F10: a prefix of nothing longer
        {"\x1b[1", false, true, {}},                 // home or F5..F8 may follow
        {"\x1b", false, true, {}},                   // a sequence may follow
        {"\x1b", true, false, {0x1b}},               // the Escape key alone
        {"\x1b[1", true, false, {0x1b, '[', '1'}},   // cut short
        {"\x1b[Z", false, false, {0x1b, '[', 'Z'}},  // unknown: as typed
        {"\x1bx", false, false, {0x1b, 'x'}},
    };
    for (const KeyCase& c : cases) {
        const DecodedKeys decoded = decodeTerminalKeys(c.bytes, c.complete);
        EXPECT_EQ(decoded.needMore, c.needMore) << c.bytes.substr(1);
        EXPECT_EQ(decoded.keys, c.keys) << c.bytes.substr(1);
    }
}

TEST(AudiblePosition, MovesAt48kHzFromItsAnchorWithinWhatWasPulled) {
    constexpr nanoseconds ms{1'000'000};
    AudiblePosition position;
    position.anchor(-2048, 0 * ms);  // a device holding two buffers, nothing handed yet
    EXPECT_EQ(position.heard(5 * ms), -2048 + 5 * 48);
    position.pulled(1024);
    position.anchor(1024 - 2048, 21 * ms);
    EXPECT_EQ(position.heard(21 * ms), -1024);  // the first frames are still on their way
    EXPECT_EQ(position.heard(42 * ms), 1024 - 2048 + 21 * 48);
    position.pulled(1024);
    position.anchor(0, 43 * ms);
    EXPECT_EQ(position.heard(53 * ms), 480);
    EXPECT_EQ(position.heard(500 * ms), 2047);  // a late device: never beyond the last pulled
    position.pulled(1024);
    position.anchor(1000, 501 * ms);            // a re-anchor that would go back
    EXPECT_EQ(position.heard(501 * ms), 2047);  // holds
    EXPECT_EQ(position.heard(531 * ms), 1000 + 30 * 48);
}

TEST(RetraceTiming, RetraceKBeginsAtKSeventiethsOfASecond) {
    constexpr nanoseconds second{1'000'000'000};
    EXPECT_EQ(retraceStart(70), second);
    EXPECT_EQ(retraceStart(1), nanoseconds(14'285'715));  // rounded up to the next tick
    EXPECT_EQ(nextRetrace(nanoseconds(0)), 1);
    EXPECT_EQ(nextRetrace(retraceStart(5) - nanoseconds(1)), 5);
    EXPECT_EQ(nextRetrace(retraceStart(5)), 6);  // at a boundary: the one after
    EXPECT_EQ(currentRetrace(retraceStart(5)), 5);
    EXPECT_EQ(nextRetrace(retraceStart(4'200'000) + second / 2), 4'200'036);  // after 16 hours
}

TEST(PictureLayout, FourByThreeLetterboxedAndAFittingFirstSize) {
    struct Case {
        Size output;
        Rect picture;
    };
    const std::vector<Case> cases = {
        {{1280, 960}, {0, 0, 1280, 960}},
        {{1920, 1080}, {240, 0, 1440, 1080}},
        {{800, 900}, {0, 150, 800, 600}},
        {{1001, 750}, {0, 0, 1000, 750}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureRect(c.output), c.picture) << c.output.width << "x" << c.output.height;

    EXPECT_EQ(defaultWindowSize({1920, 1040}), (Size{1280, 960}));
    EXPECT_EQ(defaultWindowSize({1024, 768}), (Size{960, 720}));
    EXPECT_EQ(defaultWindowSize({800, 560}), (Size{640, 480}));
    EXPECT_EQ(defaultWindowSize({}), (Size{640, 480}));  // unknown desktop
}

// Every window pixel shows the picture pixel under its centre, in that index's colour, for
// exact and uneven scales; the rows outside the area are not touched.
TEST(PictureScaler, EachWindowPixelTakesThePicturePixelUnderItsCentre) {
    platform::Scanout scanout;
    for (std::size_t i = 0; i < scanout.pixels.size(); ++i)
        scanout.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xff000000u | static_cast<std::uint32_t>(i * 0x010203u);
    PictureScaler scaler;
    for (const Size area : {Size{640, 480}, Size{1280, 960}, Size{1001, 751}, Size{320, 200},
                            Size{213, 160}, Size{640, 480}}) {
        const std::size_t pitch = 4 * static_cast<std::size_t>(area.width) + 12;
        std::vector<std::uint8_t> rows(pitch * static_cast<std::size_t>(area.height + 1), 0xee);
        scaler.draw(scanout, colours, area, rows.data(), pitch);
        int wrong = 0;
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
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

TEST(RendererChoice, MesasSoftwareRasterisersCountAsDrawingOnTheCpu) {
    EXPECT_TRUE(isSoftwareRasteriser("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(isSoftwareRasteriser("softpipe"));
    EXPECT_TRUE(isSoftwareRasteriser("Software Rasterizer"));
    EXPECT_FALSE(isSoftwareRasteriser("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(isSoftwareRasteriser("AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)"));
}

TEST(VideoDrivers, OnlyThoseWhoseDisplayTheEnvironmentNames) {
    const std::vector<std::string> available = {"x11", "wayland", "KMSDRM", "offscreen", "dummy"};
    struct Case {
        std::optional<std::string> display;
        std::optional<std::string> wayland;
        std::vector<std::string> drivers;
    };
    const std::vector<Case> cases = {
        {":0", std::nullopt, {"x11"}},
        {std::nullopt, "wayland-0", {"wayland"}},
        {":0", "wayland-1", {"x11", "wayland"}},  // in SDL's order
        {"", "", {}},                             // set but empty: no display
        {std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const auto variable = [&](std::string_view name) {
            return name == "DISPLAY"           ? c.display
                   : name == "WAYLAND_DISPLAY" ? c.wayland
                                               : std::nullopt;
        };
        EXPECT_EQ(reachableVideoDrivers(available, variable), c.drivers)
            << c.display.value_or("-") << " " << c.wayland.value_or("-");
    }
    // A Windows build's own driver always has the desktop, whatever the variables say.
    const auto none = [](std::string_view) { return std::optional<std::string>{}; };
    EXPECT_EQ(reachableVideoDrivers({"windows", "offscreen", "dummy"}, none),
              std::vector<std::string>{"windows"});
}

}  // namespace
