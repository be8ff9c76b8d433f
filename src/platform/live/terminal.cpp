// What the terminal does alike on every system: the keys handed out one at a time, Ctrl-C as
// Break, the settings put back at the end, error lines.
#include "platform/live/terminal.h"

#include <string>

#include "platform/live/quit_signal.h"
#include "platform/live/terminal_keys.h"

namespace platform::live {
namespace {

constexpr std::uint8_t kCtrlC = 3;

}  // namespace

Terminal::~Terminal() {
    restoreTerminalSettings();
}

void Terminal::endKeys() {
    restoreTerminalSettings();
}

void Terminal::write(std::string_view text) {
    writeAll(false, text);
}

void Terminal::writeError(std::string_view line) {
    std::string text(line);
    text += '\n';
    writeAll(true, text);
}

Key Terminal::readKey() {
    if (pending_.empty()) {
        if (quitRaised())
            return {.kind = Key::Kind::Break};
        if (inputIsTerminal_)
            enterOneKeyMode();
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
