// A private PulseAudio server with no device at all (no sink, no source): only its socket, in a
// runtime folder of its own.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "machines/live/x_server.h"
#include "support/temp_dir.h"

namespace live_test {

class SoundServerWithoutDevices {
  public:
    static bool available() { return onPath("pulseaudio"); }

    SoundServerWithoutDevices() {
        ::chmod(runtime_.path().c_str(), 0700);  // the client refuses a folder others can enter
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
            ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                     "--disallow-exit", "--log-target=stderr", "--log-level=0", "-L",
                     "module-native-protocol-unix", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(runtime_.path() / "pulse" / "native") &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~SoundServerWithoutDevices() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    SoundServerWithoutDevices(const SoundServerWithoutDevices&) = delete;
    SoundServerWithoutDevices& operator=(const SoundServerWithoutDevices&) = delete;

    bool running() const { return std::filesystem::exists(runtime_.path() / "pulse" / "native"); }
    // The value of XDG_RUNTIME_DIR for its clients.
    std::string runtimeFolder() const { return runtime_.path().string(); }

  private:
    support::TempDir runtime_;
    pid_t pid_ = -1;
};

}  // namespace live_test
