// The real program's dialog, answered from a pipe or a pseudo-terminal, with SDL's video driver
// that shows nothing (or a private X server where the window's opening matters): what ends it
// and what it leaves behind.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "machines/live/piped_process.h"
#include "machines/live/pty_process.h"
#include "machines/live/x_server.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using live_test::PtyProcess;

struct PipedCase {
    const char* what;
    live_test::PipedOptions options;
    int exitCode;
    const char* says;
};

TEST(LiveDialog, PipedInputEndsWithItsReportAndLeavesNothingBehind) {
    const PipedCase cases[] = {
        // 20 KiB allowed: the module file cannot be written whole.
        {"file-size limit",
         {.input = "n2", .fileSizeLimit = 20 * 1024},
         101,
         "Decompressing..\nRuntime error 101"},
        {"closed input", {.input = std::nullopt}, 1, "(Y/N)\nintro: the input ended"},
    };
    for (const PipedCase& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempDir directory;
        const live_test::PipedRun run =
            live_test::runPiped(INTRO_BINARY, directory.path().string(), c.options);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_TRUE(directory.empty());
    }
}

// Standard output (and error) on a pipe that nobody reads: the dialog's first write waits, and
// SIGTERM still ends the program at once, blaming nothing else.
TEST(LiveDialog, OutputsThatNobodyReadsDoNotHoldOffAQuitSignal) {
    for (const bool errorToo : {false, true}) {
        SCOPED_TRACE(errorToo ? "output and error unread" : "output unread");
        support::TempDir directory;
        const live_test::PipedRun run = live_test::runPiped(INTRO_BINARY, directory.path().string(),
                                                            {.input = "n2",
                                                             .outputUnread = true,
                                                             .errorUnread = errorToo,
                                                             .terminateAfter = 300ms,
                                                             .patience = 2s});
        EXPECT_EQ(run.exitCode, 255) << run.output;  // as Ctrl-C at the question
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(directory.empty());
    }
}

constexpr tcflag_t kOneKeyOff = ICANON | ECHO | ISIG;

bool inOneKeyMode(const termios& settings) {
    return (settings.c_lflag & kOneKeyOff) == 0 && (settings.c_iflag & IXON) == 0;
}

bool becomesOneKeyMode(const PtyProcess& intro) {
    const auto until = PtyProcess::Clock::now() + 2s;
    while (!inOneKeyMode(intro.settings()) && PtyProcess::Clock::now() < until)
        std::this_thread::sleep_for(5ms);
    return inOneKeyMode(intro.settings());
}

// Typed ahead, between the questions: letters, Ctrl-S (which would stop the output), Ctrl-Backslash
// (which would end the program with a core dump), none of it echoed; then the answers. While the
// window opens (held up here by a frozen X server) the terminal stays in one-key mode; what was
// typed meanwhile is dropped once the window is open, neither echoed nor left for the shell.
TEST(LiveDialog, StaysInOneKeyModeUntilTheWindowIsOpen) {
    if (!live_test::XServer::available())
        GTEST_SKIP() << "Xvfb is not installed";
    live_test::XServer server;
    ASSERT_TRUE(server.running());
    support::TempDir directory;
    PtyProcess intro(INTRO_BINARY, directory.path().string(),
                     {{"DISPLAY", server.name()},
                      {"SDL_AUDIODRIVER", "dummy"},
                      {"LSAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_TRUE(intro.waitFor("(Y/N)", 5s)) << intro.output();
    ASSERT_TRUE(becomesOneKeyMode(intro));
    intro.type("abc\x13\x1c");
    intro.type("n");
    ASSERT_TRUE(intro.waitFor("X must be between 1-6.", 2s))
        << "output stopped? " << intro.output();
    EXPECT_TRUE(inOneKeyMode(intro.settings())) << "the terminal went back between the questions";
    intro.type("zz\x13");
    std::this_thread::sleep_for(100ms);
    server.freeze();
    intro.type("2");
    ASSERT_TRUE(intro.waitFor("Decompressing..", 2s)) << intro.output();
    std::this_thread::sleep_for(200ms);  // the window is asked for, and the server does not answer
    EXPECT_TRUE(inOneKeyMode(intro.settings())) << "the terminal went back before the window";
    intro.type("typed ahead\n");
    std::this_thread::sleep_for(200ms);
    server.thaw();
    ASSERT_TRUE(server.findWindow("intro", 5s).has_value()) << intro.output();
    const auto until = PtyProcess::Clock::now() + 2s;
    while (inOneKeyMode(intro.settings()) && PtyProcess::Clock::now() < until)
        std::this_thread::sleep_for(5ms);
    const termios after = intro.settings();
    EXPECT_EQ(after.c_lflag & kOneKeyOff, kOneKeyOff);
    EXPECT_NE(after.c_iflag & IXON, tcflag_t{0});
    EXPECT_EQ(intro.pendingInput(), 0) << "keys left for the shell";
    ::kill(intro.pid(), SIGTERM);
    EXPECT_EQ(intro.waitExit(5s), 0) << intro.output();
    for (const char* typed : {"abc", "zz", "typed ahead"})
        EXPECT_EQ(intro.output().find(typed), std::string::npos) << typed << intro.output();
    EXPECT_TRUE(directory.empty());
}

TEST(LiveDialog, BreakOrAHangUpAtTheQuestionEndsWith255AndRestoresTheTerminal) {
    struct Case {
        const char* what;
        int signal;  // 0: Ctrl-C typed
    };
    for (const Case c : {Case{"Ctrl-C typed", 0}, Case{"SIGINT", SIGINT}, Case{"SIGHUP", SIGHUP},
                         Case{"SIGQUIT", SIGQUIT}, Case{"SIGTERM", SIGTERM}}) {
        SCOPED_TRACE(c.what);
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), live_test::dialogOnly());
        ASSERT_TRUE(intro.waitFor("(Y/N)", 5s)) << intro.output();
        EXPECT_TRUE(becomesOneKeyMode(intro)) << "no one-key mode while a key is awaited";
        if (c.signal != 0)
            ::kill(intro.pid(), c.signal);
        else
            intro.type("\x03");
        EXPECT_EQ(intro.waitExit(5s), 255) << intro.output();
        EXPECT_NE(intro.output().find("^C"), std::string::npos) << intro.output();
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & kOneKeyOff, kOneKeyOff);
        EXPECT_TRUE(directory.empty());
    }
}

}  // namespace
