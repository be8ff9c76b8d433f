// A program run with its standard input from a string (or closed), as from a shell pipeline:
// its output and error are collected together (or left in a full pipe nobody reads), and its
// exit awaited with a deadline.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>

#include "machines/live/environment.h"

namespace live_test {

struct PipedRun {
    std::optional<int> exitCode;  // nothing when it ran out of time or ended by a signal
    int signal = 0;               // the signal that ended it, if one did
    std::string output;           // standard output and error, interleaved
};

struct PipedOptions {
    std::optional<std::string> input;     // nothing: standard input closed
    std::optional<rlim_t> fileSizeLimit;  // bytes, as `ulimit -f` sets it
    Environment environment = dialogOnly();
    bool outputUnread = false;  // standard output goes to a full pipe that nobody reads
    bool errorUnread = false;   // standard error too
    std::optional<std::chrono::milliseconds> terminateAfter;  // then SIGTERM
    std::chrono::milliseconds patience{10'000};
};

// A pipe whose buffer is full and whose reader never reads; closes both ends when done.
class FullPipe {
  public:
    FullPipe() {
        if (::pipe2(ends_, O_NONBLOCK) != 0)
            return;
        const std::string block(4096, 'f');
        while (::write(ends_[1], block.data(), block.size()) > 0) {
        }
        ::fcntl(ends_[1], F_SETFL, 0);  // the program writes as to any pipe, blocking
    }
    ~FullPipe() {
        for (const int fd : ends_)
            ::close(fd);
    }
    FullPipe(const FullPipe&) = delete;
    FullPipe& operator=(const FullPipe&) = delete;
    int writeEnd() const { return ends_[1]; }

  private:
    int ends_[2] = {-1, -1};
};

inline PipedRun runPiped(const std::string& program, const std::string& directory,
                         const PipedOptions& options) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return {};
    const FullPipe unread;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(options.outputUnread ? unread.writeEnd() : out[1], STDOUT_FILENO);
        ::dup2(options.errorUnread ? unread.writeEnd() : out[1], STDERR_FILENO);
        if (options.input)
            ::dup2(in[0], STDIN_FILENO);
        else
            ::close(STDIN_FILENO);
        for (const int fd : {in[0], in[1], out[0], out[1]})
            ::close(fd);
        if (options.fileSizeLimit) {
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        applyEnvironment(options.environment);
        if (::chdir(directory.c_str()) == 0)
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);

    if (options.input) [[maybe_unused]]
        const ssize_t n = ::write(in[1], options.input->data(), options.input->size());
    ::close(in[1]);
    if (options.terminateAfter) {
        std::this_thread::sleep_for(*options.terminateAfter);
        ::kill(pid, SIGTERM);
    }

    PipedRun run;
    const auto until = std::chrono::steady_clock::now() + options.patience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd fd{.fd = out[0], .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return run;
        }
        ::usleep(10'000);
    }
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    return run;
}

}  // namespace live_test
