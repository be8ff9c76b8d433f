// The console of the live machine: standard output and error, and keys from standard input.
// When standard input is a terminal it is in one-key mode (no echo, no signal keys, no flow
// control) from the first key awaited until endKeys(), and is put back on every way out.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/machine.h"

namespace platform::live {

// Puts back the terminal settings that one-key mode replaced, if it is on. Safe in a signal
// handler and from any thread.
void restoreTerminalSettings();

class Terminal {
  public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void write(std::string_view text);
    void writeError(std::string_view line);

    // Waits for one key. Escape sequences of cursor and function keys become the PC's zero
    // byte and scan code. Ctrl-C (byte 3) and a quit request give Kind::Break.
    Key readKey();

    // No more keys will be read: the terminal's own settings return, and keys typed ahead are
    // discarded.
    void endKeys();

    // Clears the terminal and homes the cursor, as the text mode switch does (only when
    // standard output is a terminal).
    void clear();

  private:
    // The system's half (terminal_posix.cpp, console_windows.cpp) of what is shared in
    // terminal.cpp: one-key mode on, and all of `text` written to standard output or error.
    static void enterOneKeyMode();
    static void writeAll(bool toError, std::string_view text);

    enum class Read { Byte, End, Quit, Timeout };
    struct ReadResult {
        Read what = Read::End;
        std::uint8_t byte = 0;
    };
    // One byte from standard input; gives up after `timeout_ms` (-1: never). A console's key
    // that stands for several bytes leaves the rest at the front of pending_.
    ReadResult readByte(int timeout_ms);
    // The rest of an escape sequence that began with ESC, decoded into keys at the front of
    // pending_ (a Windows console sends none: ESC is the key itself).
    void readEscapeSequence();

    bool inputIsTerminal_ = false;
    bool outputIsTerminal_ = false;
    std::deque<std::uint8_t> pending_;  // keys decoded but not yet handed out
};

}  // namespace platform::live
