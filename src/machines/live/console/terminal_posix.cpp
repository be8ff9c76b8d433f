#include "machines/live/console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "machines/live/console/terminal_keys.h"
#include "machines/live/console/terminal_system.h"
#include "machines/live/ending/quit_signal.h"

namespace platform::live {
namespace {

// How long the rest of an escape sequence may take to arrive before the bytes count as typed.
constexpr int kSequenceTimeout_ms = 30;

// The terminal's settings from before one-key mode, for putting them back. Process-wide so that
// every way out of the process can restore them, an emergency end included.
termios savedSettings{};
std::atomic<bool> oneKeyModeOn{false};

}  // namespace

// One key a read, no echo, no signal keys, no flow control: Ctrl-C, Ctrl-\ and Ctrl-S arrive as
// bytes, and nothing typed ahead shows on the screen.
void enterOneKeyMode() {
    if (oneKeyModeOn.load() || ::tcgetattr(STDIN_FILENO, &savedSettings) != 0)
        return;
    termios raw = savedSettings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    oneKeyModeOn.store(true);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// The terminal's own settings without echo: the signal keys work again, nothing typed shows.
void leaveOneKeyModeForTheShow() {
    if (!oneKeyModeOn.load())
        return;
    termios show = savedSettings;
    show.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &show);
}

namespace {

// How long an emergency end lets each stream take its last words.
constexpr int kAtOnceWait_ms = 100;

// A standard stream as written: its descriptor, and whether a write there returns at once
// rather than wait for room.
struct Stream {
    int fd = -1;
    bool nonBlocking = false;
};

// The process's own descriptions of standard output and error, taken once at the start: for a
// pipe, a description of that pipe that does not wait (one shared with other processes cannot be
// changed so), since a pipe with less than a page free says it has no room, yet takes a short
// text; for anything else a copy of the descriptor. Descriptor 2 itself may be sent nowhere while
// a library is called (quiet_libraries.h); the intro's own lines still arrive. -1 until taken.
std::atomic<int> ownDescription[2] = {-1, -1};  // output, error
std::atomic<bool> ownIsNonBlocking[2] = {false, false};

void takeOwnDescriptions() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        const bool error = fd == STDERR_FILENO;
        struct stat status {};
        int own = -1;
        if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
            const std::string path = "/proc/self/fd/" + std::to_string(fd);
            own = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        }
        ownIsNonBlocking[error].store(own >= 0);
        if (own < 0)
            own = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ownDescription[error].store(own);
    }
}

Stream standard(bool toError) {
    const int own = ownDescription[toError].load();
    if (own >= 0)
        return {.fd = own, .nonBlocking = ownIsNonBlocking[toError].load()};
    return {.fd = toError ? STDERR_FILENO : STDOUT_FILENO, .nonBlocking = false};
}

// Writes `text` to `stream` while it takes it: as long as it takes, or until `giveUp` is
// readable while it takes nothing (give_up -1: waiting at most `wait_ms`). A stream that waits
// for room is written only once it says it has some.
void writeWhileTaken(Stream stream, std::string_view text, int giveUp, int wait_ms) {
    bool hasRoom = stream.nonBlocking;
    while (!text.empty()) {
        if (hasRoom) {
            const ssize_t n = ::write(stream.fd, text.data(), text.size());
            if (n > 0) {
                text.remove_prefix(static_cast<std::size_t>(n));
                hasRoom = stream.nonBlocking;
                continue;
            }
            if (n == 0 || (errno != EINTR && errno != EAGAIN))
                return;
            hasRoom = errno == EINTR;
            continue;
        }
        pollfd fds[2] = {{.fd = stream.fd, .events = POLLOUT, .revents = 0},
                         {.fd = giveUp, .events = POLLIN, .revents = 0}};
        const int ready = ::poll(fds, 2, wait_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || fds[0].revents == 0)
            return;
        hasRoom = true;
    }
}

}  // namespace

void writeStandard(bool toError, std::string_view text) {
    writeWhileTaken(standard(toError), text, quitDescriptor(), -1);
}

void writeStandardAtOnce(bool toError, std::string_view text) {
    writeWhileTaken(standard(toError), text, -1, kAtOnceWait_ms);
}

void restoreTerminalSettings() {
    // Keys typed ahead during the dialog or the show were meant for them, not for whatever
    // reads the terminal next: they are discarded with the settings' return.
    if (oneKeyModeOn.exchange(false))
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedSettings);
}

Terminal::Terminal()
    : inputIsTerminal_(::isatty(STDIN_FILENO) == 1),
      outputIsTerminal_(::isatty(STDOUT_FILENO) == 1) {
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit(restoreTerminalSettings);
        takeOwnDescriptions();
    });
}

void Terminal::clear() {
    if (outputIsTerminal_)
        write("\x1b[2J\x1b[H");
}

Terminal::ReadResult Terminal::readByte(int timeout_ms) {
    for (;;) {
        pollfd fds[2] = {{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0},
                         {.fd = quitDescriptor(), .events = POLLIN, .revents = 0}};
        const int ready = ::poll(fds, 2, timeout_ms);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return {.what = Read::Timeout};
        if (ready < 0 || fds[1].revents != 0)
            return {.what = ready < 0 ? Read::End : Read::Quit};
        std::uint8_t byte = 0;
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return {.what = Read::End};
        return {.what = Read::Byte, .byte = byte};
    }
}

void Terminal::readEscapeSequence() {
    std::string bytes(1, static_cast<char>(kEscape));
    for (;;) {
        const ReadResult next = readByte(kSequenceTimeout_ms);
        const bool complete = next.what != Read::Byte;
        if (!complete)
            bytes += static_cast<char>(next.byte);
        const DecodedKeys decoded = decodeTerminalKeys(bytes, complete);
        if (!decoded.needMore) {
            pending_.insert(pending_.end(), decoded.keys.begin(), decoded.keys.end());
            return;
        }
    }
}

}  // namespace platform::live
