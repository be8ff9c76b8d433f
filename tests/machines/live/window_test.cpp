// The real program in a real window (a private X server), answered through a pseudo-terminal.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/assets.h"
#include "machines/live/pty_process.h"
#include "machines/live/shown_picture.h"
#include "machines/live/sound_server.h"
#include "machines/live/x_server.h"
#include "support/temp_dir.h"
#include "support/thread_sanitizer.h"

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
        EXPECT_EQ(intro.waitExit(support::kEndPatience), 0) << intro.output();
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
    enum class Trouble {
        FrozenBeforeTheStart,
        FrozenAtTheQuestion,
        KilledAtTheQuestion,
        KilledDuringTheShow
    };
    struct Case {
        Trouble trouble;
        bool terminated;  // SIGTERM once the window's opening hangs
        const char* what;
        const char* says;
        std::chrono::seconds within;  // of the signal, or of the window's opening
    };
    const Case cases[] = {
        // The first connection has the window's limit too: no dialog, nothing written.
        {Trouble::FrozenBeforeTheStart, false, "frozen before the start, no signal",
         "the display does not respond", 13s},
        {Trouble::FrozenAtTheQuestion, true, "frozen at the question, then SIGTERM",
         "the display does not respond", 5s},
        // The program's own wait for the window has a limit (10 s) too.
        {Trouble::FrozenAtTheQuestion, false, "frozen at the question, no signal",
         "the display does not respond", 13s},
        {Trouble::KilledAtTheQuestion, false, "killed at the question",
         "the connection to the display was lost", 5s},
        {Trouble::KilledDuringTheShow, false, "killed during the show",
         "the connection to the display was lost", 5s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XServer server;
        ASSERT_TRUE(server.running());
        support::TempDir directory;
        if (c.trouble == Trouble::FrozenBeforeTheStart)
            server.freeze();
        PtyProcess intro(INTRO_BINARY, directory.path().string(), windowEnvironment(server));
        if (c.trouble == Trouble::FrozenBeforeTheStart) {
            EXPECT_FALSE(intro.waitFor(kQuestion, 1s)) << intro.output();
        } else if (c.trouble == Trouble::KilledDuringTheShow) {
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
        if (c.terminated) {
            std::this_thread::sleep_for(300ms);  // the window's opening hangs
            ::kill(intro.pid(), SIGTERM);
        }
        const auto start = PtyProcess::Clock::now();
        const std::optional<int> code = intro.waitExit(20s);
        if (!support::kThreadSanitizer) {
            EXPECT_LT(PtyProcess::Clock::now() - start, c.within);
        }
        EXPECT_NE(code, 0);
        EXPECT_NE(intro.output().find(c.says), std::string::npos) << intro.output();
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
        EXPECT_TRUE(directory.empty());
    }
}

// The X server killed just as the program connects (10 ms after its start) or as the window
// opens (10 to 40 ms after the last answer): whatever the window system's libraries do then
// (Mesa's GLX may end the process with a fault), the folder and the terminal come back as they
// were, and nothing of Xlib's own reaches the terminal.
TEST(LiveWindow, AnXServerKilledAsTheProgramConnectsOrOpensItsWindowLeavesNothingBehind) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    const rlimit noCore{0, 0};  // a fault's default would leave a core in the folder
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    struct Case {
        bool atTheStart;  // else after the last answer
        std::chrono::milliseconds delay;
    };
    std::vector<Case> cases;
    for (int round = 0; round < 2; ++round) {
        cases.push_back({true, 10ms});
        for (const std::chrono::milliseconds delay : {10ms, 20ms, 30ms, 40ms})
            cases.push_back({false, delay});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delay.count()) + " ms after " +
                     (c.atTheStart ? "the start" : "the answer"));
        XServer server;
        ASSERT_TRUE(server.running());
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), windowEnvironment(server));
        if (!c.atTheStart)
            answerDialog(intro);
        std::this_thread::sleep_for(c.delay);
        server.kill();
        const std::optional<int> code = intro.waitExit(10s);
        EXPECT_TRUE(code.has_value() || intro.endingSignal() != 0) << "never ended";
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
        EXPECT_EQ(intro.output().find("XIO"), std::string::npos) << intro.output();
        EXPECT_TRUE(directory.empty());
    }
}

// An address-space limit (`ulimit -v`) under which the software rasteriser ends the process with
// a fault as the window opens: the folder and the terminal come back as they were.
TEST(LiveWindow, AnAddressSpaceLimitThatFailsTheWindowLeavesNothingBehind) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    const rlimit noCore{0, 0};  // a fault's default would leave a core in the folder
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    XServer server;
    ASSERT_TRUE(server.running());
    for (const rlim_t megabytes : {350, 800}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), windowEnvironment(server), [&] {
            const rlimit limit{megabytes << 20, megabytes << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        if (intro.waitFor(kQuestion, 5s))  // a sanitised build cannot start at all
            answerDialog(intro);
        if (!intro.waitExit(2s) && intro.endingSignal() == 0)  // the show runs after all
            ::kill(intro.pid(), SIGTERM);
        const std::optional<int> code = intro.waitExit(support::kEndPatience);
        EXPECT_TRUE(code.has_value() || intro.endingSignal() != 0) << "never ended";
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
        EXPECT_TRUE(directory.empty());
    }
}

// A sound server that has no device: SDL 2.26's client of it ends the process with a fault as
// the device opens, on the intro's thread, and the folder and the terminal come back as they
// were. Later ones (2.32, Debian 13) fault on libpulse's own thread, which blocks every signal:
// the system ends the process there and then, with no handler run, and only the folder comes
// back (the module file is gone before the sound opens); the terminal keeps the show's
// settings, without echo.
TEST(LiveWindow, ASoundServerWithoutADeviceLeavesNothingBehind) {
    if (!XServer::available() || !live_test::SoundServerWithoutDevices::available())
        GTEST_SKIP() << "Xvfb or PulseAudio is not installed";
    const rlimit noCore{0, 0};  // a fault's default would leave a core in the folder
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    XServer server;
    ASSERT_TRUE(server.running());
    const live_test::SoundServerWithoutDevices sound;
    ASSERT_TRUE(sound.running());
    support::TempDir directory;
    PtyProcess::Environment environment = windowEnvironment(server);
    environment["SDL_AUDIODRIVER"] = "pulseaudio";
    environment["XDG_RUNTIME_DIR"] = sound.runtimeFolder();
    environment["ULTRASND"] = "220";
    PtyProcess intro(INTRO_BINARY, directory.path().string(), environment);
    ASSERT_TRUE(intro.waitFor(kQuestion, 5s)) << intro.output();
    intro.type("y");
    if (!intro.waitExit(2s) && intro.endingSignal() == 0)  // still running, without sound
        ::kill(intro.pid(), SIGTERM);
    const std::optional<int> code = intro.waitExit(support::kEndPatience);
    EXPECT_TRUE(code.has_value() || intro.endingSignal() != 0) << "never ended";
    SDL_version sdl{};
    SDL_GetVersion(&sdl);
    const bool faultsWhereNoHandlerRuns =
        SDL_VERSIONNUM(sdl.major, sdl.minor, sdl.patch) >= SDL_VERSIONNUM(2, 27, 0) &&
        intro.endingSignal() == SIGSEGV;
    if (!faultsWhereNoHandlerRuns) {
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
    }
    EXPECT_TRUE(directory.empty());
}

// A display whose pixels are not true colour, and a limit of open files that leaves too few for
// a window: the program names the cause, not the display's absence or a library's words.
TEST(LiveWindow, WhenNoWindowCanBeHadTheMessageNamesTheCause) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    struct Case {
        const char* what;
        int depth;
        std::optional<rlim_t> openFiles;
        bool dialog;  // the failure comes once the window is asked for
        const char* says;
    };
    const Case cases[] = {
        {"an 8-bit screen", 8, std::nullopt, true,
         "intro: cannot open a window: the display's pixels are not true colour; the picture "
         "needs 24-bit colour"},
        {"ulimit -n 12", 24, 12, false,
         "intro: cannot open a window: too few file descriptors are left for it (the limit of "
         "open files, ulimit -n, is too low)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XServer server(c.depth);
        ASSERT_TRUE(server.running());
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), windowEnvironment(server), [&] {
            if (c.openFiles) {
                const rlimit limit{*c.openFiles, *c.openFiles};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            }
        });
        if (c.dialog)
            answerDialog(intro);
        EXPECT_EQ(intro.waitExit(10s), 1) << intro.output();
        EXPECT_NE(intro.output().find(std::string(c.says) + "\r\n"), std::string::npos)
            << intro.output();
        EXPECT_EQ(intro.output().find("(Y/N)") == std::string::npos, !c.dialog) << intro.output();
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
        EXPECT_EQ(intro.waitExit(support::kEndPatience), 0) << intro.output();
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
        EXPECT_EQ(intro.waitExit(support::kEndPatience), 0) << intro.output();
        EXPECT_NE(intro.output().find(kFarewell), std::string::npos) << intro.output();
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
        EXPECT_TRUE(directory.empty());
    }
}

// With the card answered, the sound drivers that cannot open a device (ALSA asked for a card
// that is not there, PipeWire without a server: no XDG_RUNTIME_DIR, as in a root shell; sndio
// without a server; PulseAudio with a runtime folder that is a file), the one that announces
// itself (writing to a file): the terminal shows the intro's own text alone, with one line of
// its own saying when the music cannot be heard, and none of the libraries'.
TEST(LiveWindow, OnlyTheIntrosOwnTextReachesTheTerminalWhateverTheSoundDriver) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(server.running());
    const std::string kNoSound =
        "\r\nintro: no sound device can be opened; the music cannot be heard\r\n";
    struct Case {
        const char* what;
        PtyProcess::Environment driver;
        std::string says;  // after "Decompressing..", before the text mode clears the terminal
    };
    const support::TempDir elsewhere;
    const std::filesystem::path soundFile = elsewhere.path() / "sound.raw";
    const Case cases[] = {
        {"alsa", {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "NoSuchCard"}}, kNoSound},
        {"pipewire", {{"SDL_AUDIODRIVER", "pipewire"}, {"PIPEWIRE_DEBUG", std::nullopt}}, kNoSound},
        {"sndio", {{"SDL_AUDIODRIVER", "sndio"}}, kNoSound},
        {"pulseaudio",
         {{"SDL_AUDIODRIVER", "pulseaudio"}, {"XDG_RUNTIME_DIR", "/etc/passwd"}},
         kNoSound},
        {"disk", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", soundFile.string()}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempDir directory;
        PtyProcess::Environment environment = windowEnvironment(server);
        environment["XDG_RUNTIME_DIR"] = std::nullopt;
        for (const auto& [name, value] : c.driver)
            environment[name] = value;
        environment["ULTRASND"] = "220";
        std::error_code ignored;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), environment);
        ASSERT_TRUE(intro.waitFor(kQuestion, 5s)) << intro.output();
        intro.type("y");
        ASSERT_TRUE(server.findWindow("intro", 5s).has_value()) << intro.output();
        if (c.says.empty()) {  // the sound is on its way to the file
            const auto until = PtyProcess::Clock::now() + 5s;
            while (std::filesystem::file_size(soundFile, ignored) == 0 &&
                   PtyProcess::Clock::now() < until)
                std::this_thread::sleep_for(20ms);
            EXPECT_GT(std::filesystem::file_size(soundFile, ignored), 0u);
        } else {
            EXPECT_TRUE(intro.waitFor(c.says, 5s)) << intro.output();
        }
        ::kill(intro.pid(), SIGTERM);
        EXPECT_EQ(intro.waitExit(support::kEndPatience), 0) << intro.output();
        EXPECT_EQ(intro.output(),
                  "\r\nHave you got GUS installed in your computer? (Y/N)"
                  "\r\nDecompressing.." +
                      c.says + "\x1b[2J\x1b[H\r\n" + kFarewell + "\r\n\r\n");
        EXPECT_TRUE(directory.empty());
    }
}

// Alt+Enter sent every 30 ms, with no window manager to answer the fullscreen toggle: the show
// still ends at once when asked to.
TEST(LiveWindow, AnAltEnterStormDoesNotHoldUpTheEnd) {
    if (!XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(server.running());
    support::TempDir directory;
    PtyProcess intro(INTRO_BINARY, directory.path().string(), windowEnvironment(server));
    answerDialog(intro);
    const std::optional<::Window> window = server.findWindow("intro", 5s);
    ASSERT_TRUE(window.has_value()) << intro.output();
    std::atomic<bool> storming{true};
    std::thread storm([&] {
        while (storming.load()) {
            server.pressAltEnter(*window);
            std::this_thread::sleep_for(30ms);
        }
    });
    std::this_thread::sleep_for(1500ms);
    ::kill(intro.pid(), SIGTERM);
    const auto start = PtyProcess::Clock::now();
    const std::optional<int> code = intro.waitExit(10s);
    const auto took = PtyProcess::Clock::now() - start;
    storming.store(false);
    storm.join();
    EXPECT_EQ(code, 0) << intro.output();
    if (!support::kThreadSanitizer) {
        EXPECT_LT(took, 1s);
    }
    EXPECT_NE(intro.output().find(kFarewell), std::string::npos) << intro.output();
}

// A display number that no X server holds: no socket stands for it.
std::string deadDisplay() {
    int number = 199;
    while (::access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0)
        ++number;
    return ":" + std::to_string(number);
}

// No display named, or none that answers (a Wayland display without a runtime folder, which
// its library complains of, among them): the program says so in its own words before it asks
// anything, and writes nothing.
TEST(LiveWindow, WithoutADisplayTheProgramSaysSoBeforeTheDialog) {
    const std::string dead = deadDisplay();
    struct Case {
        const char* what;
        std::optional<std::string> display;
        std::optional<std::string> wayland;
        std::optional<std::string> runtimeFolder;  // where a Wayland socket lives
        std::string says;
    };
    const Case cases[] = {
        {"none named", std::nullopt, std::nullopt, std::nullopt,
         "intro: cannot open a window: no display was found (DISPLAY and WAYLAND_DISPLAY are "
         "not set)\r\n"},
        {"one that does not answer", dead, std::nullopt, std::nullopt,
         "intro: cannot open a window: the display \"" + dead + "\" (DISPLAY) does not answer\r\n"},
        {"neither of two", dead, "no-such-display", std::nullopt,
         "intro: cannot open a window: neither the display \"" + dead +
             "\" (DISPLAY) nor \"no-such-display\" (WAYLAND_DISPLAY) answers\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(),
                         {{"DISPLAY", c.display},
                          {"WAYLAND_DISPLAY", c.wayland},
                          {"XDG_RUNTIME_DIR", c.runtimeFolder},
                          {"SDL_VIDEODRIVER", std::nullopt},
                          {"SDL_AUDIODRIVER", "dummy"},
                          {"LSAN_OPTIONS", "detect_leaks=0"}});  // the message bus's, at exit
        EXPECT_EQ(intro.waitExit(support::kEndPatience), 1) << intro.output();
        EXPECT_EQ(intro.output(), c.says);
        EXPECT_TRUE(directory.empty());
    }
}

}  // namespace
