// Which retrace shows what: the one rule every machine holds to. A machine tells the schedule
// when the mode opens and closes, when a wait begins and ends (and of which kind), and how far
// time has passed within a wait, each time in the machine's own units; the schedule says which
// retraces' scanouts to take at that moment, with the screen as it stands. How a machine takes a
// scanout (hashes it, keeps it, shows it) is its own.
//
// The rule, as on the PC where the program's work takes no time:
// - A retrace that begins within a wait shows the screen as it stands: nothing is drawn while
//   the program waits.
// - A retrace that a wait ends on (the wait's end is the retrace's start) shows what the program
//   draws after it, up to its next wait: it is taken when that wait begins.
// Where the work takes time (the live and web machines), a retrace can also begin while the
// program draws. One that begins after a wait that ended on a retrace belongs to that frame, and
// is taken at the next wait with it. One that begins after a wait that ended between retraces (a
// poll, most delays, the mode's opening) would, where the work takes no time, begin within the
// next wait instead: a poll or a delay takes it at once, as the screen stands; a retrace wait
// would end on it, so it shows what is drawn up to the wait after that one. Such a machine
// passes no retrace within a retrace wait (it waits for the next retrace only); a machine whose
// work takes no time has none of these retraces.
// A poll hands the program nothing to draw: a retrace that begins before the poll returns (its
// wake-up late) shows the screen as it stands, as one that begins within it. A retrace wait or a
// delay ends at its deadline: a retrace that begins after that, before the program's next wait,
// belongs to the work that follows.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/retrace_timing.h"

namespace platform {

// The kinds of wait, as the schedule tells them apart.
enum class Wait { Retrace, Delay, Poll };

// The retraces first..last (none when last < first).
struct Retraces {
    std::int64_t first = 0;
    std::int64_t last = -1;
    bool empty() const { return last < first; }
    friend bool operator==(const Retraces&, const Retraces&) = default;
};

// The retraces of a machine that runs in real time (live, web): nanoseconds since the machine's
// start, retrace k beginning at retraceStart(k) (platform/retrace_timing.h).
struct RealTimeRetraces {
    using Time = std::chrono::nanoseconds;
    static std::int64_t under(Time t) { return currentRetrace(t); }
    static Time start(std::int64_t retrace) { return retraceStart(retrace); }
};

// `Clock` gives Time (the machine's units), under(t): the retrace under way at t, and start(k):
// when retrace k begins.
template <class Clock>
class ScanoutSchedule {
  public:
    using Time = typename Clock::Time;

    // The mode opens at `now`: the first retrace to show it is the next to begin, as the one
    // under way began before anything of the mode was drawn.
    void modeOpens(Time now) {
        taken_ = Clock::under(now);
        endedOnRetrace_ = false;
        lastToPass_ = taken_;
    }

    // A wait of `kind` begins at `now`, to end at `end`.
    Retraces waitBegins(Wait kind, Time now, Time end) {
        const std::int64_t under = Clock::under(now);
        const bool deferred = kind == Wait::Retrace && !endedOnRetrace_ && under > taken_;
        const Retraces taken = deferred ? Retraces{} : takeUpTo(under);
        lastToPass_ = deferred ? taken_ : lastBefore(end);
        return taken;
    }

    // Time has reached `now` within the wait.
    Retraces passes(Time now) { return takeUpTo(std::min(lastToPass_, Clock::under(now))); }

    // The wait of `kind` ends: it was to end at `end`, and the program goes on at `now`.
    Retraces waitEnds(Wait kind, Time end, Time now) {
        if (kind == Wait::Poll && now > end) {
            endedOnRetrace_ = false;
            return takeUpTo(Clock::under(now));
        }
        const Retraces taken = takeUpTo(std::min(lastToPass_, lastBefore(end)));
        endedOnRetrace_ = Clock::start(Clock::under(end)) == end;
        return taken;
    }

    // The mode closes at `now`: the frame of a retrace the last wait ended on is complete.
    Retraces modeCloses(Time now) {
        return endedOnRetrace_ ? takeUpTo(Clock::under(now)) : Retraces{};
    }

    // Whether the last wait ended as a retrace began: its frame is being drawn.
    bool endedOnRetrace() const { return endedOnRetrace_; }

  private:
    // The last retrace that begins strictly before `end`.
    static std::int64_t lastBefore(Time end) {
        const std::int64_t under = Clock::under(end);
        return Clock::start(under) == end ? under - 1 : under;
    }

    Retraces takeUpTo(std::int64_t retrace) {
        if (retrace <= taken_)
            return {};
        const Retraces taken{taken_ + 1, retrace};
        taken_ = retrace;
        return taken;
    }

    std::int64_t taken_ = -1;       // the last retrace whose scanout was taken
    std::int64_t lastToPass_ = -1;  // within a wait: the last retrace that shows the screen as it
                                    // stands
    bool endedOnRetrace_ = false;   // the last wait ended as a retrace began: its frame is drawn
};

}  // namespace platform
