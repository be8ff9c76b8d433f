#include "capture/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "capture/interrupt.h"
#include "capture/output_file.h"

extern char** environ;

namespace capture {
namespace {

// How long a child may take to end once told to, before it is killed.
constexpr auto kEndingTime = std::chrono::seconds(2);

// The child's error log, with room for its messages taken up front: a child that fails because
// the scratch folder's file system is full can still say so.
int openErrorLog(const std::string& path) {
    constexpr off_t kMessageRoom = 64 * 1024;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw CaptureError("cannot write " + path + ": " + errorText(errno));
    ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, kMessageRoom);  // best effort: a log may do without
    return fd;
}

// True once the child has ended: whatever it left running in its process group (a wrapper's own
// children) is killed, then the child is reaped, its wait status in `status`. Until then the
// child stays unreaped, so its process group's number cannot pass to another.
bool reapIfEnded(pid_t pid, int& status) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR;
    if (info.si_pid != pid)
        return false;
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// Tells the child and its process group to end: a stopped one is woken to take the signal.
void signalToEnd(pid_t pid) {
    ::kill(-pid, SIGTERM);
    ::kill(-pid, SIGCONT);
}

// Waits for a child that was told to end (or ends by itself), killing its process group at
// `deadline`. Its wait status.
int waitForEnd(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (!reapIfEnded(pid, status)) {
        if (std::chrono::steady_clock::now() >= deadline)
            ::kill(-pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

struct SpawnActions {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnActions() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // A process group of its own, so that ending the child ends what it starts too.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    ~SpawnActions() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
};

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& argv, ChildFiles files)
    : program_(argv.at(0)), files_(std::move(files)) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading is reported by write()
    // Each descriptor handed on is first copied above the ones it goes to, so that no hand-on
    // overwrites the source of a later one (a part file open as descriptor 4, say).
    std::vector<int> handedOn;
    const auto closeHandedOn = [&handedOn] {
        for (const int fd : handedOn)
            ::close(fd);
    };
    SpawnActions spawn;
    const auto handOn = [&](int fd, int target) {
        constexpr int kAbove = 10;
        const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, kAbove);
        if (high < 0) {
            // A limit on open files at or below kAbove leaves no room there at all (EINVAL).
            const int error = errno == EINVAL ? EMFILE : errno;
            closeHandedOn();
            closeInput();
            throw CaptureError("cannot hand on a file: " + errorText(error));
        }
        handedOn.push_back(high);
        posix_spawn_file_actions_adddup2(&spawn.actions, high, target);
    };
    const int inputCount = files_.secondInput ? 2 : 1;
    for (int input = 0; input < inputCount; ++input) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            closeHandedOn();
            closeInput();
            throw CaptureError("cannot make a pipe: " + errorText(errno));
        }
        inputs_[input].fd = ends[1];
        ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);  // fewer switches; a smaller pipe works too
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);    // a full pipe waits in poll(), never in write()
        handOn(ends[0], input == 0 ? 0 : 4);
        ::close(ends[0]);
    }
    const int errorLog = openErrorLog(files_.errorLog);
    handOn(errorLog, 2);
    ::close(errorLog);
    if (files_.fd3 >= 0)
        handOn(files_.fd3, 3);
    const std::string output = files_.output.empty() ? "/dev/null" : files_.output;
    posix_spawn_file_actions_addopen(&spawn.actions, 1, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int error = ::posix_spawn(&pid_, program_.c_str(), &spawn.actions, &spawn.attributes,
                                    args.data(), environ);
    closeHandedOn();
    if (error != 0) {
        pid_ = -1;
        closeInput();
        throw CaptureError("cannot start " + program_ + ": " + errorText(error));
    }
}

Subprocess::~Subprocess() {
    closeInput();
    end();
}

void Subprocess::Pipe::queue(std::span<const std::uint8_t> bytes) {
    if (taken > queued.size() / 2) {  // the bytes taken are dropped before they outweigh the rest
        queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(taken));
        taken = 0;
    }
    queued.insert(queued.end(), bytes.begin(), bytes.end());
}

bool Subprocess::Pipe::pushOut() {
    while (waiting() > 0) {
        const ssize_t written = ::write(fd, queued.data() + taken, waiting());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN)
            break;
        if (written < 0)
            return false;
        taken += static_cast<std::size_t>(written);
    }
    if (waiting() == 0) {
        queued.clear();
        taken = 0;
    }
    return true;
}

void Subprocess::Pipe::close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    queued.clear();
    taken = 0;
}

void Subprocess::closeInput() {
    for (Pipe& pipe : inputs_)
        pipe.close();
}

bool Subprocess::heldUp() const {
    const auto over = [this](const Pipe& pipe, const Pipe& other) {
        return pipe.waiting() > kQueuedBytes && other.waiting() > 0;
    };
    return over(inputs_[0], inputs_[1]) || over(inputs_[1], inputs_[0]);
}

void Subprocess::waitForRoom() {
    std::array<pollfd, 2> fds{};
    std::size_t count = 0;
    for (const Pipe& pipe : inputs_)
        if (pipe.fd >= 0 && pipe.waiting() > 0)
            fds[count++] = {.fd = pipe.fd, .events = POLLOUT, .revents = 0};
    waitUnlessInterrupted(std::span(fds).first(count));
}

bool Subprocess::drain() {
    while (true) {
        bool open = false;
        for (Pipe& pipe : inputs_) {
            if (pipe.fd >= 0 && !pipe.pushOut())
                return false;
            if (pipe.waiting() == 0)
                pipe.close();  // its end: the child may wait for it before it reads the other
            open = open || pipe.fd >= 0;
        }
        if (!open)
            return true;
        waitForRoom();
    }
}

bool Subprocess::handOver() {
    for (Pipe& pipe : inputs_)
        if (pipe.fd >= 0 && !pipe.pushOut())
            return false;
    return true;
}

void Subprocess::write(std::span<const std::uint8_t> bytes, Input input) {
    inputs_[input == Input::Second ? 1 : 0].queue(bytes);
    bool reading = handOver();
    while (reading && heldUp()) {
        waitForRoom();
        reading = handOver();
    }
    if (reading)
        return;
    const int status = finish();
    throw CaptureError(program_ + " stopped reading (exit code " + std::to_string(status) +
                       "): " + errorTail());
}

bool Subprocess::feed(std::span<const std::uint8_t> bytes) {
    const int fd = inputs_[0].fd;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd room{.fd = fd, .events = POLLOUT, .revents = 0};
            ::poll(&room, 1, -1);  // the thread leaves the signals to the main one
            continue;
        }
        if (written < 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

void Subprocess::tellToEnd() {
    if (pid_ > 0 && !endBy_) {
        signalToEnd(pid_);
        endBy_ = std::chrono::steady_clock::now() + kEndingTime;
    }
}

void Subprocess::end() {
    tellToEnd();
    if (pid_ > 0)
        endStatus_ = waitForEnd(pid_, *endBy_);
    pid_ = -1;
}

int Subprocess::finish() {
    try {
        if (!drain())
            closeInput();  // the child has stopped reading: its status says why
    } catch (const CaptureError&) {
        end();  // interrupted
        throw;
    }
    // Polled, so that an interruption is seen whenever it came, even before the wait began.
    while (pid_ > 0 && !reapIfEnded(pid_, endStatus_)) {
        if (interruptSignal() != 0)
            end();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pid_ = -1;
    const int status = endStatus_;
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
        return fileSystemIsFull(std::filesystem::path(files_.errorLog).parent_path().string())
                   ? "no message, and the file system of its scratch folder (in TMPDIR) is full"
                   : "no message";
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

bool fileSystemIsFull(const std::string& folder) {
    struct statvfs space {};
    return ::statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0;
}

std::optional<std::string> findExecutable(const std::string& name) {
    const auto runnable = [](const std::string& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    };
    if (name.empty())
        return std::nullopt;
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
