/*
 * Checks the placing of a 4:3 picture in a window and the choice of first window size against
 * sizes worked out by hand.
 */
#include "machines/live/window/picture_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::live;

TEST(PictureLayout, FourByThreeLetterboxedAndAFittingFirstSize) {
    struct Case {
        Size output;
        Rect picture;
    };
    // At 1920x1080 the height limits: 1080 * 4 / 3 = 1440, leaving 240 each side.
    const std::vector<Case> cases = {
        {{1280, 960}, {0, 0, 1280, 960}},
        {{1920, 1080}, {240, 0, 1440, 1080}},
        {{800, 900}, {0, 150, 800, 600}},
        {{1001, 750}, {0, 0, 1000, 750}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureRect(c.output), c.picture) << c.output.width << "x" << c.output.height;

    EXPECT_EQ(defaultWindowSize({1920, 1040}), (Size{1280, 960}));
    // 1024x768 would itself fit, but whole multiples of 320x240 are expected.
    EXPECT_EQ(defaultWindowSize({1024, 768}), (Size{960, 720}));
    EXPECT_EQ(defaultWindowSize({800, 560}), (Size{640, 480}));
    EXPECT_EQ(defaultWindowSize({}), (Size{640, 480}));  // unknown desktop
}

}  // namespace
