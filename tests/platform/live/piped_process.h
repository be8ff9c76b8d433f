// A program run with its standard input from a string (or closed), as from a shell pipeline:
// its output and error are collected together, and its exit awaited with a deadline.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

namespace live_test {

struct PipedRun {
    std::optional<int> exitCode;  // nothing when it ran out of time or ended by a signal
    int signal = 0;               // the signal that ended it, if one did
    std::string output;           // standard output and error, interleaved
};

struct PipedOptions {
    std::optional<std::string> input;     // nothing: standard input closed
    std::optional<rlim_t> fileSizeLimit;  // bytes, as `ulimit -f` sets it
    std::chrono::milliseconds patience{10'000};
};

inline PipedRun runPiped(const std::string& program, const std::string& directory,
                         const PipedOptions& options) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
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
        ::unsetenv("DISPLAY");  // the dialog is all these runs need
        ::unsetenv("WAYLAND_DISPLAY");
        if (::chdir(directory.c_str()) == 0)
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (options.input) [[maybe_unused]]
        const ssize_t n = ::write(in[1], options.input->data(), options.input->size());
    ::close(in[1]);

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
