// The real program's dialog, answered from a pipe or a pseudo-terminal, without a display: what
// ends it and what it leaves behind.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "platform/live/piped_process.h"
#include "platform/live/pty_process.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using live_test::PtyProcess;

// One run and what must come of it: `says` need only appear somewhere in the output, which holds
// standard output and error together.
struct PipedCase {
    const char* what;
    live_test::PipedOptions options;
    int exitCode;
    const char* says;
};

// In the first case "n2" is written at once, so the answer to each question is already in the pipe
// before it is asked. With the input closed, the dialog has to end by itself instead of waiting.
TEST(LiveDialog, PipedInputEndsWithItsReportAndLeavesNothingBehind) {
    const PipedCase cases[] = {
        // 20 KiB allowed: the module file cannot be written whole.
        {"file-size limit", {.input = "n2", .fileSizeLimit = 20 * 1024}, 101, "Runtime error 101"},
        {"closed input", {.input = std::nullopt}, 1, "the input ended"},
    };
    for (const PipedCase& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempDir directory;
        const live_test::PipedRun run =
            live_test::runPiped(INTRO_BINARY, directory.path().string(), c.options);
        // A write past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process; zero here,
        // with the exit code below, shows that the program lived to report the error. A run out of
        // time also leaves zero, but then has no exit code and fails the next line.
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_TRUE(directory.empty());
    }
}

// Line-wise input, echo and keys that raise signals. One-key mode needs all three off, a restored
// terminal all three on, so both checks use this one mask.
constexpr tcflag_t kOneKeyOff = ICANON | ECHO | ISIG;

bool inOneKeyMode(const termios& settings) {
    return (settings.c_lflag & kOneKeyOff) == 0 && (settings.c_iflag & IXON) == 0;
}

// The question can be on the screen before the settings change, so they are polled every 5 ms for
// up to 2 s. The last look is a fresh one, so a change during the final sleep still counts.
bool becomesOneKeyMode(const PtyProcess& intro) {
    const auto until = PtyProcess::Clock::now() + 2s;
    while (!inOneKeyMode(intro.settings()) && PtyProcess::Clock::now() < until)
        std::this_thread::sleep_for(5ms);
    return inOneKeyMode(intro.settings());
}

// Typed ahead, between the questions: letters, Ctrl-S (which would stop the output), Ctrl-Backslash
// (which would end the program with a core dump), none of it echoed; then the answers.
TEST(LiveDialog, StaysInOneKeyModeForTheWholeDialog) {
    support::TempDir directory;
    PtyProcess intro(INTRO_BINARY, directory.path().string(),
                     {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    ASSERT_TRUE(intro.waitFor("(Y/N)", 5s)) << intro.output();
    ASSERT_TRUE(becomesOneKeyMode(intro));
    intro.type("abc\x13\x1c");
    intro.type("n");
    ASSERT_TRUE(intro.waitFor("X must be between 1-6.", 2s))
        << "output stopped? " << intro.output();
    EXPECT_TRUE(inOneKeyMode(intro.settings())) << "the terminal went back between the questions";
    intro.type("zz\x13");
    std::this_thread::sleep_for(100ms);
    intro.type("2");
    EXPECT_EQ(intro.waitExit(5s), 1) << intro.output();  // no display: no window
    EXPECT_EQ(intro.output().find("abc"), std::string::npos) << intro.output();
    EXPECT_EQ(intro.output().find("zz"), std::string::npos) << intro.output();
    EXPECT_NE(intro.output().find("no display was found (DISPLAY and WAYLAND_DISPLAY"),
              std::string::npos)
        << intro.output();
    // Read once the program has exited: what it leaves to the shell. Comparing with the whole mask
    // demands every flag back, where a test against zero would accept just one.
    const termios after = intro.settings();
    EXPECT_EQ(after.c_lflag & kOneKeyOff, kOneKeyOff);
    EXPECT_NE(after.c_iflag & IXON, tcflag_t{0});
    EXPECT_TRUE(directory.empty());
}

// With ISIG off a typed Ctrl-C arrives as the plain byte 3, so the program must act on it itself,
// while the other cases send real signals. Both ways must lead to the same exit code and the same
// "^C".
TEST(LiveDialog, BreakOrAHangUpAtTheQuestionEndsWith255AndRestoresTheTerminal) {
    struct Case {
        const char* what;
        int signal;  // 0: Ctrl-C typed
    };
    for (const Case c : {Case{"Ctrl-C typed", 0}, Case{"SIGINT", SIGINT}, Case{"SIGHUP", SIGHUP},
                         Case{"SIGQUIT", SIGQUIT}, Case{"SIGTERM", SIGTERM}}) {
        SCOPED_TRACE(c.what);
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), {});
        ASSERT_TRUE(intro.waitFor("(Y/N)", 5s)) << intro.output();
        // Were the key typed before the mode changed, the terminal would turn it into SIGINT and
        // the first case would only repeat the second.
        EXPECT_TRUE(becomesOneKeyMode(intro)) << "no one-key mode while a key is awaited";
        if (c.signal != 0)
            ::kill(intro.pid(), c.signal);
        else
            intro.type("\x03");
        EXPECT_EQ(intro.waitExit(5s), 255) << intro.output();
        // The terminal's echo is off by now, so this text comes from the program.
        EXPECT_NE(intro.output().find("^C"), std::string::npos) << intro.output();
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & kOneKeyOff, kOneKeyOff);
        EXPECT_TRUE(directory.empty());
    }
}

}  // namespace
