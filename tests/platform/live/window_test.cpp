// The real program in a real window (a private X server), answered through a pseudo-terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/assets.h"
#include "platform/live/pty_process.h"
#include "platform/live/shown_picture.h"
#include "platform/live/x_server.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using live_test::expectPictureShown;
using live_test::Image;
using live_test::PtyProcess;
using live_test::XServer;

constexpr const char* kQuestion = "(Y/N)";
constexpr const char* kPortPrompt = "X must be between 1-6.";
constexpr const char* kFarewell = " Thanx for watching!! Don't take this intro too seriously!";

// The private display, silent sound. Under the leak checker of a sanitized build the window
// system's libraries (message bus, GL driver) keep allocations past exit that are not ours.
PtyProcess::Environment windowEnvironment(const XServer& server) {
    return {{"DISPLAY", server.name()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"LSAN_OPTIONS", "detect_leaks=0"}};
}

enum class Ending { WindowClosed, WindowDestroyed, Terminated, InterruptedOverAndOver };

const char* describe(Ending ending) {
    switch (ending) {
        case Ending::WindowClosed:
            return "window closed";
        case Ending::WindowDestroyed:
            return "window destroyed from outside";
        case Ending::Terminated:
            return "SIGTERM";
        case Ending::InterruptedOverAndOver:
            return "SIGINT, five times";
    }
    return "";
}

TEST(LiveWindow, ShowsThePictureAt4By3AndEndsWithTheFarewellWhenAskedToStop) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(server.running());
    for (const Ending ending : {Ending::WindowClosed, Ending::WindowDestroyed, Ending::Terminated,
                                Ending::InterruptedOverAndOver}) {
        SCOPED_TRACE(describe(ending));
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), windowEnvironment(server));
        ASSERT_TRUE(intro.waitFor(kQuestion, 5s)) << intro.output();
        intro.type("n");
        ASSERT_TRUE(intro.waitFor(kPortPrompt, 2s)) << intro.output();
        intro.type("2");
        const std::optional<::Window> window = server.findWindow("intro", 5s);
        ASSERT_TRUE(window.has_value()) << intro.output();
        std::this_thread::sleep_for(1s);
        expectPictureShown(server.screenshot());

        switch (ending) {
            case Ending::WindowClosed:
                ASSERT_TRUE(server.closeWindow(*window));
                break;
            case Ending::WindowDestroyed:
                ASSERT_TRUE(server.destroyWindow(*window));
                break;
            case Ending::Terminated:
                ::kill(intro.pid(), SIGTERM);
                break;
            case Ending::InterruptedOverAndOver:
                for (int i = 0; i < 5; ++i) {
                    ::kill(intro.pid(), SIGINT);
                    std::this_thread::sleep_for(2ms);
                }
                break;
        }
        EXPECT_EQ(intro.waitExit(5s), 0) << intro.output();
        EXPECT_NE(intro.output().find(std::string(kFarewell) + "\r\n"), std::string::npos)
            << intro.output();
        EXPECT_TRUE(directory.empty());
    }
}

// Starts the show's dialog on `server` and answers it; the window is about to open.
void answerDialog(PtyProcess& intro) {
    ASSERT_TRUE(intro.waitFor(kQuestion, 5s)) << intro.output();
    intro.type("n");
    ASSERT_TRUE(intro.waitFor(kPortPrompt, 2s)) << intro.output();
    intro.type("2");
}

// A window system that stops answering, or goes away: the program still ends soon, with the
// terminal restored and the module file removed, and says why.
TEST(LiveWindow, AFrozenOrLostDisplayStillEndsTheProgramCleanly) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    enum class Trouble { FrozenAtTheQuestion, KilledAtTheQuestion, KilledDuringTheShow };
    struct Case {
        Trouble trouble;
        const char* what;
        const char* says;
    };
    const Case cases[] = {
        {Trouble::FrozenAtTheQuestion, "frozen at the question, then SIGTERM",
         "the display does not respond"},
        {Trouble::KilledAtTheQuestion, "killed at the question",
         "the connection to the display was lost"},
        {Trouble::KilledDuringTheShow, "killed during the show",
         "the connection to the display was lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XServer server;
        ASSERT_TRUE(server.running());
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), windowEnvironment(server));
        if (c.trouble == Trouble::KilledDuringTheShow) {
            answerDialog(intro);
            ASSERT_TRUE(server.findWindow("intro", 5s).has_value()) << intro.output();
            server.kill();
        } else {
            ASSERT_TRUE(intro.waitFor(kQuestion, 5s)) << intro.output();
            std::this_thread::sleep_for(300ms);  // connected meanwhile
            if (c.trouble == Trouble::FrozenAtTheQuestion)
                server.freeze();
            else
                server.kill();
            answerDialog(intro);  // the module file is written, then the window is asked for
            ASSERT_TRUE(intro.waitFor("Decompressing..", 2s)) << intro.output();
        }
        if (c.trouble == Trouble::FrozenAtTheQuestion) {
            std::this_thread::sleep_for(300ms);  // the window's opening hangs
            ::kill(intro.pid(), SIGTERM);
        }
        const auto start = PtyProcess::Clock::now();
        const std::optional<int> code = intro.waitExit(10s);
        EXPECT_LT(PtyProcess::Clock::now() - start, 5s);
        EXPECT_NE(code, 0);
        EXPECT_NE(intro.output().find(c.says), std::string::npos) << intro.output();
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
        EXPECT_TRUE(directory.empty());
    }
}

// The window's picture as drawn by the renderer (OpenGL, here on Mesa's software rasteriser,
// since SDL_RENDER_DRIVER names it) and as drawn without one (the choice when no renderer has a
// GPU): the same pixels, the picture's own.
TEST(LiveWindow, DrawingWithoutAGpuShowsTheSamePixelsAsTheRenderer) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(server.running());
    std::vector<Image> shots;
    for (const bool renderer : {true, false}) {
        SCOPED_TRACE(renderer ? "renderer" : "window memory");
        support::TempDir directory;
        PtyProcess::Environment environment = windowEnvironment(server);
        environment["INTRO_DEBUG"] = "1";
        if (renderer)
            environment["SDL_RENDER_DRIVER"] = "opengl";
        PtyProcess intro(INTRO_BINARY, directory.path().string(), environment);
        answerDialog(intro);
        ASSERT_TRUE(server.findWindow("intro", 5s).has_value()) << intro.output();
        std::this_thread::sleep_for(1s);  // the picture, before the first blink
        shots.push_back(server.screenshot());
        ::kill(intro.pid(), SIGTERM);
        EXPECT_EQ(intro.waitExit(5s), 0) << intro.output();
        EXPECT_NE(intro.output().find(renderer ? "drawing with the renderer opengl"
                                               : "drawing into the window's memory"),
                  std::string::npos)
            << intro.output();
        expectPictureShown(shots.back());
    }
    ASSERT_EQ(shots[0].pixels.size(), shots[1].pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < shots[0].pixels.size(); ++i)
        differing += near(shots[0].pixels[i], shots[1].pixels[i]) ? 0 : 1;
    EXPECT_EQ(differing, 0);
}

// A hang-up or quit signal just as the show starts, while the module file exists: the same
// ending as SIGTERM, the file removed, the terminal restored.
TEST(LiveWindow, AHangUpAsTheShowStartsLeavesNothingBehind) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(server.running());
    for (const int signal : {SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal == SIGHUP ? "SIGHUP" : "SIGQUIT");
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), windowEnvironment(server));
        answerDialog(intro);
        ASSERT_TRUE(intro.waitFor("Decompressing..", 2s)) << intro.output();
        ::kill(intro.pid(), signal);
        EXPECT_EQ(intro.waitExit(5s), 0) << intro.output();
        EXPECT_NE(intro.output().find(kFarewell), std::string::npos) << intro.output();
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
        EXPECT_TRUE(directory.empty());
    }
}

// With the card answered but no sound device to be had (ALSA asked for a card that is not
// there, no XDG_RUNTIME_DIR as in a root shell): the terminal shows the intro's own text, one
// line saying the music cannot be heard, and none of the libraries' complaints.
TEST(LiveWindow, NoSoundDeviceIsOneLineOfOurOwnAndTheShowGoesOn) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(server.running());
    support::TempDir directory;
    PtyProcess::Environment environment = windowEnvironment(server);
    environment["SDL_AUDIODRIVER"] = "alsa";
    environment["ALSA_CARD"] = "NoSuchCard";
    environment["XDG_RUNTIME_DIR"] = std::nullopt;
    environment["ULTRASND"] = "220";
    PtyProcess intro(INTRO_BINARY, directory.path().string(), environment);
    ASSERT_TRUE(intro.waitFor(kQuestion, 5s)) << intro.output();
    intro.type("y");
    ASSERT_TRUE(server.findWindow("intro", 5s).has_value()) << intro.output();
    ASSERT_TRUE(intro.waitFor("the music cannot be heard", 5s)) << intro.output();
    std::this_thread::sleep_for(500ms);
    ::kill(intro.pid(), SIGTERM);
    EXPECT_EQ(intro.waitExit(5s), 0) << intro.output();
    for (const char* stray : {"ALSA lib", "XDG_RUNTIME_DIR", "error:", "CRITICAL"})
        EXPECT_EQ(intro.output().find(stray), std::string::npos) << stray << intro.output();
}

TEST(LiveWindow, WithoutADisplayTheProgramSaysSoAndLeavesNothingBehind) {
    support::TempDir directory;
    PtyProcess intro(INTRO_BINARY, directory.path().string(),
                     {{"DISPLAY", std::nullopt},
                      {"WAYLAND_DISPLAY", std::nullopt},
                      {"XDG_RUNTIME_DIR", std::nullopt},  // where a default Wayland socket lives
                      {"SDL_VIDEODRIVER", std::nullopt},
                      {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(intro.waitFor(kQuestion, 5s)) << intro.output();
    intro.type("n");
    ASSERT_TRUE(intro.waitFor(kPortPrompt, 2s)) << intro.output();
    intro.type("2");
    const std::optional<int> code = intro.waitExit(5s);
    ASSERT_TRUE(code.has_value()) << "still running, or ended by a signal";
    EXPECT_NE(*code, 0);
    EXPECT_NE(intro.output().find("cannot open a window: no display was found"), std::string::npos)
        << intro.output();
    EXPECT_TRUE(directory.empty());
}

}  // namespace
