// The whole show in a real window (a private X server), answered through a pseudo-terminal:
// screenshots during the dot object and during the figure, then the farewell.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "machines/live/pty_process.h"
#include "machines/live/x_server.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using live_test::Image;
using live_test::Rgb;

// A colour register's value (0..63 each) as the window shows it.
bool shows(const Rgb& c, int red, int green, int blue) {
    const auto near = [](int shown, int value) {
        return std::abs(shown - (value * 255 + 31) / 63) <= 4;
    };
    return near(c.red, red) && near(c.green, green) && near(c.blue, blue);
}

int count(const Image& image, int red, int green, int blue) {
    int n = 0;
    for (const Rgb& c : image.pixels)
        n += shows(c, red, green, blue) ? 1 : 0;
    return n;
}

TEST(LiveShow, RunsTheWholeShowInAWindowAndEndsWithTheFarewell) {
    if (!live_test::XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    live_test::XServer server;
    ASSERT_TRUE(server.running());
    support::TempDir directory;
    live_test::PtyProcess intro(INTRO_BINARY, directory.path().string(),
                                {{"DISPLAY", server.name()},
                                 {"SDL_AUDIODRIVER", "dummy"},
                                 {"LSAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_TRUE(intro.waitFor("(Y/N)", 5s)) << intro.output();
    intro.type("n");
    ASSERT_TRUE(intro.waitFor("X must be between 1-6.", 2s)) << intro.output();
    intro.type("2");
    const auto start = std::chrono::steady_clock::now();

    // The dot object spins on its panel from about 27 s to 39 s after the start.
    std::this_thread::sleep_until(start + 33s);
    const Image dots = server.screenshot();
    EXPECT_GT(count(dots, 52, 24, 31), 20'000);  // the panel and the credits
    EXPECT_GT(count(dots, 0, 40, 43), 20'000);   // the background around them
    EXPECT_GT(count(dots, 0, 10, 25), 0);        // the dots

    // The figure turns on its bar from about 52 s to 64 s.
    std::this_thread::sleep_until(start + 58s);
    const Image figure = server.screenshot();
    EXPECT_GT(count(figure, 34, 15, 20), 100'000);  // the bar
    EXPECT_GT(count(figure, 63, 63, 63), 50);       // the cube
    EXPECT_GT(count(figure, 63, 63, 0), 20);        // the waving line

    EXPECT_EQ(intro.waitExit(30s), 0) << intro.output();
    EXPECT_NE(intro.output().find(" Thanx for watching!! Don't take this intro too seriously!\r\n"),
              std::string::npos)
        << intro.output();
    EXPECT_TRUE(directory.empty());
}

}  // namespace
