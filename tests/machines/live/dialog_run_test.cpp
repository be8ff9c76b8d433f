// The real program's dialog, answered from a pipe or a pseudo-terminal, with SDL's video driver
// that shows nothing (or a private X server where the window's opening matters): what ends it
// and what it leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "machines/live/piped_process.h"
#include "machines/live/pty_process.h"
#include "machines/live/x_server.h"
#include "support/temp_dir.h"
#include "support/thread_sanitizer.h"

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
// typed meanwhile is dropped once the window is open, neither echoed nor left for the shell. From
// then on the signal keys work again (Ctrl-C ends the show), and what is typed during the show
// is not echoed either, nor left for the shell at the end.
TEST(LiveDialog, StaysInOneKeyModeUntilTheWindowIsOpenAndLeavesNoKeysForTheShell) {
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
    const termios during = intro.settings();
    EXPECT_EQ(during.c_lflag & kOneKeyOff, tcflag_t{ICANON | ISIG}) << "echo during the show";
    EXPECT_NE(during.c_iflag & IXON, tcflag_t{0});
    EXPECT_EQ(intro.pendingInput(), 0) << "keys typed ahead left for the shell";
    intro.type("echo PWNED\r");
    std::this_thread::sleep_for(200ms);
    intro.type("\x03");
    EXPECT_EQ(intro.waitExit(support::kEndPatience), 0) << intro.output();
    const termios after = intro.settings();
    EXPECT_EQ(after.c_lflag & kOneKeyOff, kOneKeyOff);
    EXPECT_EQ(intro.pendingInput(), 0) << "keys typed during the show left for the shell";
    for (const char* typed : {"abc", "zz", "typed ahead", "PWNED"})
        EXPECT_EQ(intro.output().find(typed), std::string::npos) << typed << intro.output();
    EXPECT_TRUE(directory.empty());
}

// The signals whose default is to end the process, sent at the question: the terminal's
// settings come back first, then the signal takes its course. (A sent SIGSEGV is left out: a
// sanitised build reports it and exits; the faults themselves are the window tests'.)
TEST(LiveDialog, SignalsThatEndTheProcessPutTheTerminalBackFirst) {
    const rlimit noCore{0, 0};  // the faults' default would leave a core in the folder
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &noCore), 0);
    for (const int signal : {SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGABRT}) {
        SCOPED_TRACE(::strsignal(signal));
        support::TempDir directory;
        PtyProcess intro(INTRO_BINARY, directory.path().string(), live_test::dialogOnly());
        ASSERT_TRUE(intro.waitFor("(Y/N)", 5s)) << intro.output();
        ASSERT_TRUE(becomesOneKeyMode(intro));
        ::kill(intro.pid(), signal);
        EXPECT_EQ(intro.waitExit(5s), std::nullopt) << intro.output();
        EXPECT_EQ(intro.endingSignal(), signal);
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & kOneKeyOff, kOneKeyOff);
        EXPECT_NE(after.c_iflag & IXON, tcflag_t{0});
        EXPECT_TRUE(directory.empty());
    }
}

// Standard output on a pipe with less than a page free: Linux reports no room for a write until
// a whole page is free, yet a write of the first question fits in what is left.
TEST(LiveDialog, APipeWithLessThanAPageFreeTakesTheFirstQuestion) {
    int output[2];
    ASSERT_EQ(::pipe2(output, O_NONBLOCK), 0);
    const int capacity = ::fcntl(output[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 4096);
    const std::string filler(static_cast<std::size_t>(capacity) - 100, 'f');
    ASSERT_EQ(::write(output[1], filler.data(), filler.size()), ssize_t(filler.size()));
    ::fcntl(output[1], F_SETFL, 0);  // the program writes as to any pipe, blocking
    int input[2];
    ASSERT_EQ(::pipe(input), 0);  // kept open: the question waits for a key
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        live_test::applyEnvironment(live_test::dialogOnly());
        ::execl(INTRO_BINARY, INTRO_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    ::close(input[0]);
    std::this_thread::sleep_for(1s);
    // What the pipe holds before anything is read from it (reading would make room).
    int held = 0;
    ::ioctl(output[0], FIONREAD, &held);
    std::string written;
    char buffer[4096];
    for (ssize_t n = 0; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        written.append(buffer, static_cast<std::size_t>(n));
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(output[0]);
    ::close(input[1]);
    const std::string question = "\nHave you got GUS installed in your computer? (Y/N)";
    EXPECT_EQ(held, static_cast<int>(filler.size() + question.size()));
    EXPECT_TRUE(written.ends_with(question)) << written.substr(filler.size());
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
        EXPECT_EQ(intro.waitExit(support::kEndPatience), 255) << intro.output();
        EXPECT_NE(intro.output().find("^C"), std::string::npos) << intro.output();
        const termios after = intro.settings();
        EXPECT_EQ(after.c_lflag & kOneKeyOff, kOneKeyOff);
        EXPECT_TRUE(directory.empty());
    }
}

}  // namespace
