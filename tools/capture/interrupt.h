// SIGINT, SIGTERM, SIGHUP and SIGQUIT (Ctrl-\, which would otherwise dump core and leave every
// part file behind) during a capture: noted instead of ending the process at once, so
// the capture stops at its next step and removes everything it made. Blocking calls return
// early (EINTR) when one arrives.
#pragma once

#include <csignal>

namespace capture {

class InterruptWatch {
  public:
    InterruptWatch();   // starts noting the signals (and forgets any noted before)
    ~InterruptWatch();  // the signals act as before again
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

  private:
    struct sigaction before_[4];
};

// The signal noted since the watch started, or 0.
int interruptSignal();

// Throws CaptureError (of the kind Interrupted) once a signal was noted.
void throwIfInterrupted();

// A thread that must leave the signals to the main thread calls this first.
void blockInterrupts();

}  // namespace capture
