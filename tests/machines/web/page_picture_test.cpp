// The page's picture: each take gives the RGBA bytes and the rectangle that differs from the
// picture taken before, and a canvas that has only that rectangle drawn holds the whole picture.
#include "machines/web/page_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "platform/scanout_colours.h"

namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::Scanout;
using platform::web::PagePicture;
using platform::web::PictureArea;

constexpr std::size_t kRowBytes = 4 * kScreenWidth;

// A picture of colour 1 (grey) on colour 0 (black), with colour 2 (red) set but not used.
Scanout startingPicture() {
    Scanout scanout{};
    for (int i = 0; i < platform::kScreenBytes; i += 7)
        scanout.pixels[i] = 1;
    scanout.colours[3] = scanout.colours[4] = scanout.colours[5] = 40;
    scanout.colours[6] = 63;
    return scanout;
}

void setPixel(Scanout& scanout, int x, int y, std::uint8_t index) {
    scanout.pixels[y * kScreenWidth + x] = index;
}

struct Change {
    const char* what;
    std::function<void(Scanout&)> change;
    bool shown;                        // the display has a new picture
    std::optional<PictureArea> drawn;  // nothing when the pixels are those drawn last
};

// The canvas: only the area of each take is drawn on it, as the page does.
void drawArea(std::vector<std::uint8_t>& canvas, const std::uint8_t* rgba, PictureArea area) {
    for (int y = area.top; y < area.top + area.height; ++y) {
        const std::size_t at = y * kRowBytes + 4 * static_cast<std::size_t>(area.left);
        std::memcpy(canvas.data() + at, rgba + at, 4 * static_cast<std::size_t>(area.width));
    }
}

TEST(PagePicture, EachTakeDrawsOnlyWhatChangedAndTheCanvasHoldsThePicture) {
    const std::vector<Change> changes = {
        {"the first picture", [](Scanout&) {}, true, PictureArea{0, 0, 320, 200}},
        {"the same picture again", [](Scanout&) {}, false, std::nullopt},
        {"one pixel", [](Scanout& s) { setPixel(s, 5, 7, 2); }, true, PictureArea{5, 7, 1, 1}},
        {"that pixel back as the first picture had it", [](Scanout& s) { setPixel(s, 5, 7, 0); },
         true, PictureArea{5, 7, 1, 1}},
        {"two far apart",
         [](Scanout& s) {
             setPixel(s, 319, 2, 2);
             setPixel(s, 10, 199, 2);
         },
         true, PictureArea{10, 2, 310, 198}},
        {"a pixel set to a colour of the same value",
         [](Scanout& s) {
             s.colours[9] = s.colours[10] = s.colours[11] = 40;  // colour 3 is colour 1's grey
             setPixel(s, 0, 0, 3);
         },
         true, std::nullopt},
        {"an unused colour", [](Scanout& s) { s.colours[12] = 9; }, true, std::nullopt},
        {"the used red", [](Scanout& s) { s.colours[6] = 20; }, true, PictureArea{10, 2, 310, 198}},
        {"the last row's first pixel", [](Scanout& s) { setPixel(s, 0, 199, 2); }, true,
         PictureArea{0, 199, 1, 1}},
    };
    PagePicture picture;
    Scanout scanout = startingPicture();
    std::vector<std::uint8_t> canvas(platform::kRgbaFrameBytes, 0);
    std::vector<std::uint8_t> expected(platform::kRgbaFrameBytes);
    for (const Change& step : changes) {
        SCOPED_TRACE(step.what);
        step.change(scanout);
        EXPECT_EQ(picture.show(scanout), step.shown);
        const std::uint8_t* rgba = picture.takeRgba();
        ASSERT_EQ(rgba != nullptr, step.drawn.has_value());
        if (rgba != nullptr) {
            EXPECT_EQ(picture.changedArea(), *step.drawn);
            drawArea(canvas, rgba, picture.changedArea());
        }
        platform::scanoutToRgba(scanout, expected.data());
        EXPECT_EQ(canvas, expected);
        EXPECT_EQ(picture.takeRgba(), nullptr) << "taken twice";
    }
}

// Pictures shown between two takes add up: what is drawn is the difference from the last take.
TEST(PagePicture, PicturesShownBetweenTakesAreDrawnAsOne) {
    PagePicture picture;
    Scanout scanout = startingPicture();
    picture.show(scanout);
    ASSERT_NE(picture.takeRgba(), nullptr);
    setPixel(scanout, 100, 50, 2);
    picture.show(scanout);
    setPixel(scanout, 100, 50, 1);
    setPixel(scanout, 200, 60, 2);
    picture.show(scanout);
    ASSERT_NE(picture.takeRgba(), nullptr);
    EXPECT_EQ(picture.changedArea(), (PictureArea{200, 60, 1, 1}));
    setPixel(scanout, 200, 60, 0);
    picture.show(scanout);
    setPixel(scanout, 200, 60, 2);
    picture.show(scanout);
    EXPECT_EQ(picture.takeRgba(), nullptr) << "back to the picture drawn";
}

}  // namespace
