// The console of the live machine: standard output and error, and keys from standard input.
// When standard input is a terminal it is in one-key mode (no echo, no signal keys, no flow
// control) from the first text written or key awaited until endKeys(); on POSIX it stays without
// echo from there to the end, so that keys typed during the show never reach the shell. It is
// put back on every way out.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "machine/machine.h"

namespace platform::live {

// Puts back the terminal settings that one-key mode replaced, if it is on (or the show's mode
// after it), discarding what was typed and not read. Safe in a signal handler and from any
// thread.
void restoreTerminalSettings();

// For an emergency end: ends the console's open line, then writes `line` and a line end on
// standard error, each only as far as its stream takes it at once: nothing waits for a reader
// (a pipe nobody reads, a stopped terminal). Safe in a signal handler and from any thread.
void writeErrorAtOnce(const char* line);

class Terminal {
  public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Standard output and error take what they are given; a quit request drops what a stream
    // does not take (a pipe nobody reads, a stopped terminal), so that the program can end.
    void write(std::string_view text);
    // One line on standard error, which starts on a line of its own: a line that the last
    // write() left open (the dialog's "Decompressing..") is ended first.
    void writeError(std::string_view line);

    // Waits for one key. Escape sequences of cursor and function keys become the PC's zero
    // byte and scan code. Ctrl-C (byte 3) and a quit request give Kind::Break.
    Key readKey();

    // No more keys will be read: keys typed ahead (and decoded, but not read yet) are
    // discarded, and the terminal's signal keys return (leaveOneKeyModeForTheShow()).
    void endKeys();

    // Clears the terminal and homes the cursor, as the text mode switch does (only when
    // standard output is a terminal).
    void clear();

  private:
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
    // One-key mode, unless the keys have ended.
    void startKeys();

    bool inputIsTerminal_ = false;
    bool keysEnded_ = false;
    bool outputIsTerminal_ = false;
    std::deque<std::uint8_t> pending_;  // keys decoded but not yet handed out
};

}  // namespace platform::live
