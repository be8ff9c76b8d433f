// The end of the process when its own ending cannot be reached: a library call that never
// returns (a frozen window system), or a lost connection to the display. Puts back what the
// process changed and leaves, with calls that are safe in a signal handler.
#pragma once

namespace platform::live {

// Restores the terminal, removes the files the process created, writes `message` as one line
// on standard error and ends the process with `code`.
[[noreturn]] void endAtOnce(const char* message, int code);

// The same, but the process ends as ended by `signal` (SIGQUIT as SIGTERM: no core dump), as a
// shell expects of a program stopped by a signal it could not honour in time.
[[noreturn]] void endAtOnceBySignal(const char* message, int signal);

// The line of an end at once because the window system does not answer.
inline constexpr const char* kNoAnswer = "intro: the display does not respond; ending without it";

// The end at once when the window system does not answer: as ended by the quit signal that
// came, if one did, else with `code`; the line says that the display does not respond.
[[noreturn]] void endWithoutDisplay(int code);

// Watches the live machine's end from a thread of its own: the first connection to the window
// system must be made (connected()) within 10 s, once a quit is requested the intro must return
// within a few seconds, and once it has returned (finished()) the teardown must be done
// (tornDown()) within a few seconds, else the process is ended at once. (What the intro waits
// for on the display thread meanwhile has a time limit of its own: DisplayLink::call.) Call
// start() once, after the quit signals are installed.
class EndWatch {
  public:
    static void start();
    // The window system answered, or was found unreachable (POSIX; on Windows there is no
    // window system to wait for, and this does nothing).
    static void connected();
    // The intro returned `code`; all that is left is the teardown.
    static void finished(int code);
    // Window, sound and SDL are closed: the watch is over.
    static void tornDown();
};

}  // namespace platform::live
