#include "machines/live/window/fullscreen_toggle.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using platform::live::FullscreenToggle;

// Alt+Enter pressed every 30 ms for three seconds, then once more a second later: the window
// follows at most every quarter of a second while the storm lasts, and ends in the state of the
// last press.
TEST(FullscreenToggle, APressTogglesAtOnceAndAStormAtMostFourTimesASecond) {
    using std::chrono::milliseconds;
    FullscreenToggle toggle;
    EXPECT_FALSE(toggle.due(milliseconds(0)));  // nothing pressed
    bool fullscreen = false;
    int toggles = 0;
    const auto step = [&](milliseconds now) {
        if (toggle.due(now)) {
            fullscreen = !fullscreen;
            ++toggles;
        }
    };
    toggle.pressed();
    step(milliseconds(0));
    EXPECT_TRUE(fullscreen);
    int presses = 1;
    for (int t = 30; t <= 3000; t += 30, ++presses) {
        toggle.pressed();
        step(milliseconds(t));
    }
    EXPECT_LE(toggles, 1 + 3000 / 250);
    for (int t = 3000; t <= 3300; t += 10)
        step(milliseconds(t));
    EXPECT_EQ(fullscreen, presses % 2 == 1);
    toggle.pressed();
    step(milliseconds(4000));
    EXPECT_EQ(fullscreen, presses % 2 == 0) << "a single later press waits for nothing";
}

}  // namespace
