// The libraries the live machine calls (the window system's clients, the sound servers', SDL's
// drivers) print their complaints straight to standard error ("XDG_RUNTIME_DIR is invalid",
// "Failed to create secure directory", a sound server's connection errors); the terminal is the
// intro's, which says in its own words what failed. While a QuietLibraries lives, what is
// written to descriptor 2 goes nowhere; the intro's own lines go to standard error through a
// descriptor of their own (terminal.h). INTRO_DEBUG=1 (any value but 0) lets the libraries speak.
#pragma once

namespace platform::live {

class QuietLibraries {
  public:
    // Scopes may overlap on several threads: the first quiets, the last one's end lets speak.
    QuietLibraries();
    ~QuietLibraries();
    QuietLibraries(const QuietLibraries&) = delete;
    QuietLibraries& operator=(const QuietLibraries&) = delete;
};

// Descriptor 2 as it was, for whatever reports a crash next (a sanitiser). Safe in a signal
// handler and from any thread.
void letLibrariesSpeak();

}  // namespace platform::live
