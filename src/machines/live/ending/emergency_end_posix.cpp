#include "machines/live/ending/emergency_end.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "machines/live/console/terminal.h"
#include "machines/live/ending/created_files.h"
#include "machines/live/ending/quit_signal.h"

namespace platform::live {
namespace {

// How long the ending may take once a quit is requested, and the teardown once the intro has
// returned; both take well under a second when the window system answers.
constexpr int kQuitGrace_ms = 3000;
constexpr int kTeardownGrace_ms = 3000;
// How long the first connection to the window system may take (a frozen X server accepts the
// connection and never answers it): as long as the window's opening may take.
constexpr int kConnectPatience_ms = 10000;
constexpr int kNoDisplayExitCode = 1;

// The watched process's progress, one byte a stage in order (a Stage each), on one pipe: a
// process under a low limit of open files has few descriptors to spare.
enum Stage : char { kNotYet, kConnected, kFinished, kTornDown };
int progressPipe[2] = {-1, -1};
std::atomic<int> finishedCode{0};

void putBack(const char* message) {
    restoreTerminalSettings();
    removeCreatedFiles();
    writeErrorAtOnce(message);
}

void reach(Stage stage) {
    const char byte = stage;
    [[maybe_unused]] const ssize_t n = ::write(progressPipe[1], &byte, 1);
}

enum class Wait { Reached, Quit, TimedOut };

// Waits until the process has reached `stage` (true), or for at most `timeout_ms` (-1: no
// limit); with `quitToo`, also until a quit is requested. A failed wait is tried again.
Wait awaitStage(Stage stage, int timeout_ms, bool quitToo) {
    static Stage reached = kNotYet;  // only the watch's thread reads the pipe
    while (reached < stage) {
        pollfd fds[2] = {{.fd = progressPipe[0], .events = POLLIN, .revents = 0},
                         {.fd = quitDescriptor(), .events = POLLIN, .revents = 0}};
        const int ready = ::poll(fds, quitToo ? 2 : 1, timeout_ms);
        if (ready < 0)
            continue;
        if (ready == 0)
            return Wait::TimedOut;
        char byte = kNotYet;
        if (fds[0].revents != 0 && ::read(progressPipe[0], &byte, 1) == 1) {
            reached = std::max(reached, static_cast<Stage>(byte));
            continue;
        }
        if (quitToo && fds[1].revents != 0)
            return Wait::Quit;
    }
    return Wait::Reached;
}

void watch() {
    ::pthread_setname_np(::pthread_self(), "intro-watch");
    if (awaitStage(kConnected, kConnectPatience_ms, true) == Wait::TimedOut)
        endAtOnce(kNoAnswer, kNoDisplayExitCode);
    if (awaitStage(kFinished, -1, true) == Wait::Quit &&
        awaitStage(kFinished, kQuitGrace_ms, false) != Wait::Reached)
        endWithoutDisplay(1);
    if (awaitStage(kTornDown, kTeardownGrace_ms, false) != Wait::Reached)
        endAtOnce(kNoAnswer, finishedCode.load());
}

}  // namespace

void endAtOnce(const char* message, int code) {
    putBack(message);
    ::_exit(code);
}

void endAtOnceBySignal(const char* message, int signal) {
    putBack(message);
    const int ending = signal == SIGQUIT ? SIGTERM : signal;
    std::signal(ending, SIG_DFL);
    ::kill(::getpid(), ending);
    ::_exit(128 + ending);  // should the signal be blocked
}

void EndWatch::start() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(progressPipe, O_CLOEXEC) == 0)
            std::thread(watch).detach();
    });
}

void EndWatch::connected() {
    reach(kConnected);
}

void EndWatch::finished(int code) {
    finishedCode.store(code);
    reach(kFinished);
}

void EndWatch::tornDown() {
    reach(kTornDown);
}

}  // namespace platform::live
