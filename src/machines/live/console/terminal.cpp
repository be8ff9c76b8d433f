// What the terminal does alike on every system: one-key mode from the first words on, the keys
// handed out one at a time with Ctrl-C as Break, error lines on a line of their own.
#include "machines/live/console/terminal.h"

#include <atomic>
#include <string>

#include "machines/live/console/terminal_keys.h"
#include "machines/live/console/terminal_system.h"
#include "machines/live/ending/quit_signal.h"

namespace platform::live {
namespace {

constexpr std::uint8_t kCtrlC = 3;

// True while the last text written on standard output did not end its line.
std::atomic<bool> lineOpen{false};

}  // namespace

void writeErrorAtOnce(const char* line) {
    if (lineOpen.exchange(false))
        writeStandardAtOnce(false, "\n");
    writeStandardAtOnce(true, line);
    writeStandardAtOnce(true, "\n");
}

Terminal::~Terminal() {
    restoreTerminalSettings();
}

void Terminal::endKeys() {
    keysEnded_ = true;
    leaveOneKeyModeForTheShow();
    pending_.clear();
}

void Terminal::startKeys() {
    if (inputIsTerminal_ && !keysEnded_)
        enterOneKeyMode();
}

void Terminal::write(std::string_view text) {
    startKeys();  // before the dialog's first words show: a key typed at once is not echoed
    if (text.empty())
        return;
    lineOpen.store(text.back() != '\n');
    writeStandard(false, text);
}

void Terminal::writeError(std::string_view line) {
    if (lineOpen.exchange(false))
        writeStandard(false, "\n");
    std::string text(line);
    text += '\n';
    writeStandard(true, text);
}

Key Terminal::readKey() {
    if (pending_.empty()) {
        if (quitRaised())
            return {.kind = Key::Kind::Break};
        startKeys();
        const ReadResult first = readByte(-1);
        if (first.what == Read::Quit)
            return {.kind = Key::Kind::Break};
        if (first.what != Read::Byte)
            return {.kind = Key::Kind::EndOfInput};
        if (first.byte == kEscape && inputIsTerminal_)
            readEscapeSequence();
        else
            pending_.push_front(first.byte);
    }
    const std::uint8_t byte = pending_.front();
    pending_.pop_front();
    if (byte == kCtrlC)
        return {.kind = Key::Kind::Break};
    return {.kind = Key::Kind::Byte, .byte = byte};
}

}  // namespace platform::live
