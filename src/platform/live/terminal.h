// The console of the live machine: standard output and error, and keys from standard input.
// When standard input is a terminal it is in one-key, no-echo mode only while a key is awaited,
// and is put back on every way out, including the process ending while a key is awaited.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/machine.h"

namespace platform::live {

class Terminal {
  public:
    Terminal();

    void write(std::string_view text);
    void writeError(std::string_view line);

    // Waits for one key. Escape sequences of cursor and function keys become the PC's zero
    // byte and scan code. Ctrl-C (byte 3) and a quit request give Kind::Break.
    Key readKey();

    // Clears the terminal and homes the cursor, as the text mode switch does (only when
    // standard output is a terminal).
    void clear();

  private:
    enum class Read { Byte, End, Quit, Timeout };
    struct ReadResult {
        Read what = Read::End;
        std::uint8_t byte = 0;
    };
    // One byte from standard input; gives up after `timeout_ms` (-1: never).
    ReadResult readByte(int timeout_ms);
    // The rest of an escape sequence that began with ESC, decoded into keys.
    void readEscapeSequence();

    bool inputIsTerminal_ = false;
    bool outputIsTerminal_ = false;
    std::deque<std::uint8_t> pending_;  // keys decoded but not yet handed out
};

}  // namespace platform::live
