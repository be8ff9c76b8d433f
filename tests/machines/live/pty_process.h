// A program run on a pseudo-terminal, as a viewer runs it from a terminal: what it prints is
// collected, keys are typed into it, and its exit is awaited with a deadline.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "machines/live/environment.h"

namespace live_test {

class PtyProcess {
  public:
    using Clock = std::chrono::steady_clock;

    using Environment = live_test::Environment;

    // Starts `program` in `directory` with this process's environment changed by `changes`,
    // after `inChild` (a limit, say) has run in the child.
    PtyProcess(const std::string& program, const std::string& directory, const Environment& changes,
               const std::function<void()>& inChild = {}) {
        pid_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ != 0)
            return;
        applyEnvironment(changes);
        if (inChild)
            inChild();
        if (::chdir(directory.c_str()) == 0)
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ~PtyProcess() {
        if (!exitStatus_ && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0)
            ::close(terminal_);
    }
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // Collects output until it contains `text`; false when it did not come in time.
    bool waitFor(std::string_view text, std::chrono::milliseconds patience) {
        const auto until = Clock::now() + patience;
        while (output_.find(text) == std::string::npos) {
            if (!collect(until))
                return false;
        }
        return true;
    }

    void type(std::string_view keys) {
        [[maybe_unused]] const ssize_t n = ::write(terminal_, keys.data(), keys.size());
    }

    // The exit code once the program has ended, collecting its output meanwhile; nothing when
    // it did not end in time or ended by a signal.
    std::optional<int> waitExit(std::chrono::milliseconds patience) {
        const auto until = Clock::now() + patience;
        while (!exitStatus_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exitStatus_ = status;
                while (collect(Clock::now() + std::chrono::milliseconds(50))) {
                }
                break;
            }
            if (Clock::now() >= until)
                return std::nullopt;
            collect(Clock::now() + std::chrono::milliseconds(10));
        }
        if (!WIFEXITED(*exitStatus_))
            return std::nullopt;
        return WEXITSTATUS(*exitStatus_);
    }

    // The signal that ended the program, once waitExit() saw it end; 0 when none did.
    int endingSignal() const {
        return exitStatus_ && WIFSIGNALED(*exitStatus_) ? WTERMSIG(*exitStatus_) : 0;
    }

    // How many bytes typed into the terminal wait there to be read (in canonical mode: in
    // whole lines), by the program or by whatever reads the terminal after it.
    int pendingInput() const {
        const int side = ::open(::ptsname(terminal_), O_RDWR | O_NOCTTY);
        int bytes = -1;
        if (side >= 0)
            ::ioctl(side, FIONREAD, &bytes);
        ::close(side);
        return bytes;
    }

    // The terminal's settings as the program left them.
    termios settings() const {
        termios now{};
        ::tcgetattr(terminal_, &now);
        return now;
    }

  private:
    // Reads what is there before `until`; false when nothing more came.
    bool collect(Clock::time_point until) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        pollfd fd{.fd = terminal_, .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    std::string output_;
    std::optional<int> exitStatus_;
};

}  // namespace live_test
