// The Windows program (build-windows/intro.exe) under wine, in a private X server: answered from
// a console (wine gives a program started on a terminal a console over it, whose keys arrive
// as a Windows console's key events) and from a pipe; its window's pixels, its sound through
// SDL's disk driver, its endings, its module file gone.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "machines/live/pty_process.h"
#include "machines/live/shown_picture.h"
#include "machines/live/x_server.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using live_test::PtyProcess;
using live_test::XServer;

constexpr const char* kQuestion = "(Y/N)";
constexpr const char* kPortPrompt = "X must be between 1-6.";
constexpr const char* kFarewell = " Thanx for watching!! Don't take this intro too seriously!";
// Wine's first start of a program in a prefix takes a few seconds more than the next.
constexpr auto kStartPatience = 20s;

bool built() {
    return std::filesystem::exists(INTRO_WINDOWS_EXE);
}

PtyProcess::Environment environment(PtyProcess::Environment changes) {
    changes["INTRO_EXE"] = INTRO_WINDOWS_EXE;
    return changes;
}

PtyProcess startExe(const support::TempDir& directory, const PtyProcess::Environment& changes) {
    return PtyProcess(INTRO_WINDOWS_LAUNCHER, directory.path().string(), environment(changes));
}

TEST(WindowsExe, PipedKeysEndTheDialogAsTheyDoOnLinux) {
    if (!built() || !XServer::available())
        GTEST_SKIP() << "the Windows build (./windows.sh) or Xvfb is missing";
    XServer server;  // the desktop a Windows session has, without which the dialog does not begin
    ASSERT_TRUE(server.running());
    struct Case {
        const char* input;
        int exitCode;
        const char* said;
    };
    for (const Case c : {Case{"\x03", 255, "(Y/N)^C"},
                         Case{"", 1, "intro: the input ended while a key was awaited"},
                         Case{"Y", 0, "Couldn't find ULTRASND environment variable!"}}) {
        SCOPED_TRACE(c.said);
        support::TempDir directory;
        PtyProcess intro = startExe(
            directory,
            {{"DISPLAY", server.name()}, {"INTRO_PIPED_INPUT", c.input}, {"ULTRASND", {}}});
        EXPECT_EQ(intro.waitExit(kStartPatience), c.exitCode) << intro.output();
        EXPECT_NE(intro.output().find(c.said), std::string::npos) << intro.output();
        EXPECT_TRUE(directory.empty());
    }
}

enum class Ending { CtrlCTyped, Interrupted, WindowClosed };

TEST(WindowsExe, AnsweredOnTheConsoleItShowsThePictureAndEndsWithTheFarewell) {
    if (!built() || !XServer::available())
        GTEST_SKIP() << "the Windows build (./windows.sh) or Xvfb is missing";
    XServer server;
    ASSERT_TRUE(server.running());
    for (const Ending ending : {Ending::CtrlCTyped, Ending::Interrupted, Ending::WindowClosed}) {
        SCOPED_TRACE(static_cast<int>(ending));
        support::TempDir directory;
        PtyProcess intro =
            startExe(directory, {{"DISPLAY", server.name()}, {"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(intro.waitFor(kQuestion, kStartPatience)) << intro.output();
        std::this_thread::sleep_for(300ms);  // the question is out before one-key mode is on
        intro.type("n");
        ASSERT_TRUE(intro.waitFor(kPortPrompt, 5s)) << intro.output();
        intro.type("2");
        const std::optional<::Window> window = server.findWindow("intro", 10s);
        ASSERT_TRUE(window.has_value()) << intro.output();
        std::this_thread::sleep_for(1500ms);
        live_test::expectPictureShown(server.screenshot());
        switch (ending) {
            case Ending::CtrlCTyped:  // the console's Ctrl-C event, once the show runs
                intro.type("\x03");
                break;
            case Ending::Interrupted:  // wine hands SIGINT on as the same event
                ::kill(intro.pid(), SIGINT);
                break;
            case Ending::WindowClosed:
                ASSERT_TRUE(server.closeWindow(*window));
                break;
        }
        EXPECT_EQ(intro.waitExit(10s), 0) << intro.output();
        EXPECT_NE(intro.output().find(kFarewell), std::string::npos) << intro.output();
        EXPECT_TRUE(directory.empty());
    }
}

// Whether `directory` is empty within `patience`: the wine server closes the handles of a
// process that was killed, and so removes its delete-on-close files, a moment after it ends.
bool emptiedWithin(const support::TempDir& directory, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!directory.empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    return directory.empty();
}

// Stops that wine does not hand on as a console event, as the window appears (the module file is
// there until the player has loaded it): after a kill the system removes the file with its open
// handle. A SIGQUIT: wine 8 (Debian 12) turns it into the end of whichever thread it reaches;
// when that is the display's or the intro's, the program notices and ends at once, saying why,
// the terminal and the files put right, but it may reach a thread of wine's own and leave the
// process as it was. Wine 10 (Debian 13) ends the whole process (exit code 0, nothing said).
// Whichever way the process ends (killed at last, if the quits did not end it), the file goes.
TEST(WindowsExe, StoppedFromOutsideAsItsWindowAppearsItLeavesNoModuleFile) {
    if (!built() || !XServer::available())
        GTEST_SKIP() << "the Windows build (./windows.sh) or Xvfb is missing";
    XServer server;
    ASSERT_TRUE(server.running());
    struct Case {
        int signal;
        int times;  // sent at most, until the process ends
    };
    for (const Case c : {Case{SIGKILL, 1}, Case{SIGQUIT, 4}}) {
        SCOPED_TRACE(c.signal);
        support::TempDir directory;
        PtyProcess intro = startExe(
            directory,
            {{"DISPLAY", server.name()}, {"ULTRASND", "220"}, {"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(intro.waitFor(kQuestion, kStartPatience)) << intro.output();
        std::this_thread::sleep_for(300ms);
        intro.type("y");
        ASSERT_TRUE(server.findWindow("intro", 10s).has_value()) << intro.output();
        std::optional<int> exitCode;
        for (int sent = 0; sent < c.times && !exitCode; ++sent) {
            ::kill(intro.pid(), c.signal);
            exitCode = intro.waitExit(3s);
        }
        if (c.signal == SIGKILL) {
            EXPECT_EQ(exitCode, std::nullopt) << intro.output();  // ended by the signal
        }
        if (exitCode == 1) {
            EXPECT_NE(
                intro.output().find("intro: a thread of the program was stopped; ending at once"),
                std::string::npos)
                << intro.output();
        }
        if (!exitCode) {
            ::kill(intro.pid(), SIGKILL);
            intro.waitExit(3s);
        }
        EXPECT_TRUE(emptiedWithin(directory, 3s));
    }
}

// Keys typed into `window` through the X server's test extension, as from a keyboard.
bool typeInto(const XServer& server, ::Window window, const std::string& keys) {
    const std::string display = "DISPLAY=" + server.name() + " xdotool ";
    return std::system((display + "windowfocus --sync " + std::to_string(window) + " && " +
                        display + "type --delay 50 " + keys)
                           .c_str()) == 0;
}

// The title wine's console window shows: the program's path as Windows sees it.
std::string consoleTitle() {
    std::string path = std::string("Z:") + INTRO_WINDOWS_EXE;
    std::ranges::replace(path, '/', '\\');
    return path;
}

TEST(WindowsExe, InWinesConsoleWindowItTakesTheKeysAndEndsWhenTheConsoleCloses) {
    if (!built() || !XServer::available() || !live_test::onPath("xdotool"))
        GTEST_SKIP() << "the Windows build (./windows.sh), Xvfb or xdotool is missing";
    XServer server;
    ASSERT_TRUE(server.running());
    support::TempDir directory;
    PtyProcess intro = startExe(
        directory,
        {{"DISPLAY", server.name()}, {"SDL_AUDIODRIVER", "dummy"}, {"INTRO_IN_WINECONSOLE", "1"}});
    const std::optional<::Window> console = server.findWindow(consoleTitle(), kStartPatience);
    ASSERT_TRUE(console.has_value()) << intro.output();
    std::this_thread::sleep_for(1s);  // the question is asked
    ASSERT_TRUE(typeInto(server, *console, "n"));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(typeInto(server, *console, "2"));
    const std::optional<::Window> window = server.findWindow("intro", 10s);
    ASSERT_TRUE(window.has_value());
    std::this_thread::sleep_for(1500ms);
    live_test::expectPictureShown(server.screenshot());
    // The console closed: its control event waits for the ending and the clean-up.
    ASSERT_TRUE(server.closeWindow(*console));
    EXPECT_EQ(intro.waitExit(10s), 0);
    EXPECT_TRUE(directory.empty());
}

// Interleaved stereo float samples, as SDL's disk driver wrote them.
std::vector<float> samples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> values(std::filesystem::file_size(file) / sizeof(float));
    in.read(reinterpret_cast<char*>(values.data()),
            static_cast<std::streamsize>(values.size() * sizeof(float)));
    return values;
}

TEST(WindowsExe, AnsweredFromAPipeItPlaysTheMusicAndRemovesItsModuleFile) {
    if (!built() || !XServer::available())
        GTEST_SKIP() << "the Windows build (./windows.sh) or Xvfb is missing";
    XServer server;
    ASSERT_TRUE(server.running());
    support::TempDir directory;
    support::TempDir sound;
    const std::filesystem::path soundFile = sound.path() / "sound.raw";
    PtyProcess intro = startExe(directory, {{"DISPLAY", server.name()},
                                            {"INTRO_PIPED_INPUT", "y"},
                                            {"ULTRASND", "220"},
                                            {"SDL_AUDIODRIVER", "disk"},
                                            {"SDL_DISKAUDIOFILE", soundFile.string()}});
    const std::optional<::Window> window = server.findWindow("intro", kStartPatience);
    ASSERT_TRUE(window.has_value()) << intro.output();
    std::this_thread::sleep_for(3s);
    live_test::expectPictureShown(server.screenshot());
    EXPECT_TRUE(directory.empty()) << "the module file is still there once the music plays";
    ASSERT_TRUE(server.closeWindow(*window));
    EXPECT_EQ(intro.waitExit(10s), 0) << intro.output();
    EXPECT_NE(intro.output().find(kFarewell), std::string::npos) << intro.output();
    EXPECT_TRUE(directory.empty());

    // Three seconds of music at 48 kHz, not silence.
    ASSERT_TRUE(std::filesystem::exists(soundFile));
    const std::vector<float> played = samples(soundFile);
    EXPECT_GE(played.size(), 2u * 48'000 * 2);
    float loudest = 0;
    for (const float value : played)
        loudest = std::max(loudest, std::abs(value));
    EXPECT_GT(loudest, 0.05f);
}

}  // namespace
