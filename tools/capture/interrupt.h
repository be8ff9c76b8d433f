// SIGINT, SIGTERM, SIGHUP and SIGQUIT (Ctrl-\, which would otherwise dump core and leave every
// part file behind) during a capture: noted instead of ending the process at once, so
// the capture stops at its next step and removes everything it made. Blocking calls return
// early (EINTR) when one arrives.
//
// SIGXFSZ, a file growing past the limit on a file's size (ulimit -f), is ignored meanwhile:
// the write fails (EFBIG) and the capture says so and cleans up, instead of being killed with
// its part files left behind. The encoders it starts inherit this, and say so too.
#pragma once

#include <poll.h>

#include <csignal>
#include <span>

namespace capture {

class InterruptWatch {
  public:
    InterruptWatch();   // starts noting the signals (and forgets any noted before)
    ~InterruptWatch();  // the signals act as before again
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

  private:
    struct sigaction before_[4];
    struct sigaction beforeFileSize_;
};

// The signal noted since the watch started, or 0.
int interruptSignal();

// Throws CaptureError (of the kind Interrupted) once a signal was noted.
void throwIfInterrupted();

// Waits, as poll() with no time limit, until one of `fds` is ready or a signal arrives; throws
// CaptureError once an interruption was noted, also one noted just before the wait began (the
// signals are blocked from the look to the wait, which takes them). On the main thread.
void waitUnlessInterrupted(std::span<pollfd> fds);

// A thread that must leave the signals to the main thread calls this first.
void blockInterrupts();

}  // namespace capture
