#include "capture/subprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "capture/interrupt.h"
#include "capture/output_file.h"

extern char** environ;

namespace capture {
namespace {

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& argv, ChildFiles files)
    : program_(argv.at(0)), files_(std::move(files)) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading is reported by write()
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw CaptureError(std::string("cannot make a pipe: ") + std::strerror(errno));
    input_ = ends[1];
    ::fcntl(input_, F_SETPIPE_SZ, 1 << 20);  // fewer switches; a smaller pipe works too
    SpawnActions spawn;
    posix_spawn_file_actions_adddup2(&spawn.actions, ends[0], 0);
    const std::string output = files_.output.empty() ? "/dev/null" : files_.output;
    posix_spawn_file_actions_addopen(&spawn.actions, 1, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&spawn.actions, 2, files_.errorLog.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (files_.fd3 >= 0)
        posix_spawn_file_actions_adddup2(&spawn.actions, files_.fd3, 3);
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int error =
        ::posix_spawn(&pid_, program_.c_str(), &spawn.actions, nullptr, args.data(), environ);
    ::close(ends[0]);
    if (error != 0) {
        pid_ = -1;
        closeInput();
        throw CaptureError("cannot start " + program_ + ": " + std::strerror(error));
    }
}

Subprocess::~Subprocess() {
    closeInput();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

void Subprocess::closeInput() {
    if (input_ >= 0)
        ::close(input_);
    input_ = -1;
}

void Subprocess::write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(input_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            throwIfInterrupted();
            continue;
        }
        if (written < 0) {
            const int status = finish();
            throw CaptureError(program_ + " stopped reading (exit code " + std::to_string(status) +
                               "): " + errorTail());
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

int Subprocess::finish() {
    closeInput();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR)
        if (interruptSignal() != 0)
            ::kill(pid_, SIGTERM);
    pid_ = -1;
    throwIfInterrupted();
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::string Subprocess::errorTail() const {
    constexpr std::size_t kLines = 6;
    std::ifstream log(files_.errorLog);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    if (lines.empty())
        return "no message";
    std::ostringstream tail;
    const std::size_t first = lines.size() > kLines ? lines.size() - kLines : 0;
    for (std::size_t i = first; i < lines.size(); ++i)
        tail << (i > first ? " / " : "") << lines[i];
    return tail.str();
}

void run(const std::vector<std::string>& argv, const ChildFiles& files, const std::string& what) {
    Subprocess child(argv, files);
    const int status = child.finish();
    if (status != 0)
        throw CaptureError(argv.at(0) + " failed (exit code " + std::to_string(status) + ") " +
                           what + ": " + child.errorTail());
}

std::optional<std::string> findExecutable(const std::string& name) {
    const auto runnable = [](const std::string& path) { return ::access(path.c_str(), X_OK) == 0; };
    if (name.find('/') != std::string::npos)
        return runnable(name) ? std::optional(name) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (runnable(candidate))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace capture
