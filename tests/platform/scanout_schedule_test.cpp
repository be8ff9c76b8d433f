/*
 * Replays tables of timed events on a ScanoutSchedule and checks which retraces each call hands
 * back. Time is a plain integer with a retrace every 10 units, so the expected ranges can be
 * worked out by hand. A sequence opens the mode, then begins and ends waits, with time passing
 * inside some of them, and may close the mode. The steps of a sequence share one schedule, so
 * their order matters and an early mistake can show up again in later steps.
 */
#include "platform/scanout_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Retrace k begins at 10 k.
struct TenUnits {
    using Time = std::int64_t;
    // The retrace under way at `t`, a boundary belonging to the one that begins there: 9 gives 0,
    // 10 gives 1, 23 gives 2. The division rounds towards zero, so this holds from time 0 on.
    static std::int64_t under(Time t) { return t / 10; }
    static Time start(std::int64_t retrace) { return retrace * 10; }
};

enum class Op { Open, Begin, Pass, End, Close };

// One event told to the schedule and the retraces it must take then (first..last; -1..-2 for
// none). Begin: at `t`, to end at `end`. Pass: time reaches `t`. End: the wait was to end at
// `end`, the program goes on at `t`.
struct Step {
    Op op;
    // The kind changes the outcome at equal times. After a poll that ended at 7, a delay begun at
    // 12 takes retrace 1 at once; a retrace wait begun at 12 takes nothing, and retrace 1 goes
    // with 2 at the wait after it, begun at 22.
    Wait kind = Wait::Retrace;
    std::int64_t t = 0;
    // Used by Begin and End only; the other events leave it at 0.
    std::int64_t end = 0;
    Retraces taken{};
};

constexpr Retraces kNone{};
// Both ends are included: take(2, 3) is two retraces, those begun at 20 and 30.
constexpr Retraces take(std::int64_t first, std::int64_t last) {
    return {first, last};
}
constexpr Retraces take(std::int64_t retrace) {
    return {retrace, retrace};
}

// All sequences run within one test, so the name is what tells a failure's sequence.
struct Sequence {
    std::string name;
    std::vector<Step> steps;
};

// Each sequence as a machine would tell it, from the mode's opening.
const std::vector<Sequence> kSequences = {
    {"RetraceWaitsEachTakeTheRetraceTheLastOneEndedOn",
     {{Op::Open, {}, 5},
      {Op::Begin, Wait::Retrace, 5, 10, kNone},
      {Op::End, Wait::Retrace, 10, 10, kNone},
      {Op::Begin, Wait::Retrace, 10, 20, take(1)},
      {Op::End, Wait::Retrace, 20, 20, kNone},
      {Op::Begin, Wait::Retrace, 23, 30, take(2)},
      {Op::End, Wait::Retrace, 30, 30, kNone},
      {Op::Close, {}, 30, 0, take(3)}}},
    {"RetracesPassedWithinAWaitShowTheScreenAsItStands",
     {{Op::Open, {}, 0},
      {Op::Begin, Wait::Delay, 4, 37, kNone},
      {Op::Pass, {}, 10, 0, take(1)},
      {Op::Pass, {}, 30, 0, take(2, 3)},
      {Op::End, Wait::Delay, 37, 37, kNone},
      {Op::Begin, Wait::Retrace, 37, 40, kNone},
      {Op::End, Wait::Retrace, 40, 40, kNone},
      {Op::Close, {}, 40, 0, take(4)}}},
    {"ADelayThatEndsAsARetraceBeginsLeavesItToTheNextFrame",
     {{Op::Open, {}, 0},
      {Op::Begin, Wait::Delay, 5, 20, kNone},
      {Op::Pass, {}, 20, 0, take(1)},
      {Op::End, Wait::Delay, 20, 20, kNone},
      {Op::Begin, Wait::Poll, 21, 22, take(2)},
      {Op::End, Wait::Poll, 22, 22, kNone}}},
    {"ARetraceWaitOfASlowMachinePassesItsExtraRetraces",
     {{Op::Open, {}, 0},
      {Op::Begin, Wait::Retrace, 0, 30, kNone},
      {Op::Pass, {}, 20, 0, take(1, 2)},
      {Op::End, Wait::Retrace, 30, 30, kNone},
      {Op::Begin, Wait::Retrace, 30, 60, take(3)}}},
    {"WorkAfterARetraceWaitBelongsToItsFrameThoughItOverruns",
     {{Op::Open, {}, 0},
      {Op::Begin, Wait::Retrace, 2, 10, kNone},
      {Op::End, Wait::Retrace, 13, 10, kNone},
      {Op::Begin, Wait::Retrace, 34, 40, take(1, 3)},
      {Op::End, Wait::Retrace, 40, 40, kNone}}},
    {"RetracesBegunWhileTheProgramWorksAfterAPollGoWithTheRetraceWaitsFrame",
     {{Op::Open, {}, 0},
      {Op::Begin, Wait::Poll, 3, 7, kNone},
      {Op::End, Wait::Poll, 7, 7, kNone},
      {Op::Begin, Wait::Retrace, 12, 20, kNone},
      {Op::Pass, {}, 15, 0, kNone},
      {Op::End, Wait::Retrace, 20, 20, kNone},
      {Op::Begin, Wait::Poll, 22, 27, take(1, 2)}}},
    {"RetracesBegunWhileTheProgramWorksAfterAPollAreTakenAtAPollOrDelay",
     {{Op::Open, {}, 0},
      {Op::Begin, Wait::Poll, 3, 7, kNone},
      {Op::End, Wait::Poll, 7, 7, kNone},
      {Op::Begin, Wait::Delay, 12, 14, take(1)},
      {Op::End, Wait::Delay, 14, 14, kNone},
      {Op::Begin, Wait::Poll, 25, 27, take(2)}}},
    {"APollThatReturnsLateShowsTheScreenAsItStandsUpToItsReturn",
     {{Op::Open, {}, 0},
      {Op::Begin, Wait::Poll, 3, 7, kNone},
      {Op::End, Wait::Poll, 21, 7, take(1, 2)},
      {Op::Begin, Wait::Retrace, 22, 30, kNone}}},
    {"ARetraceWaitThatWakesLateLeavesTheLaterRetracesToTheWork",
     {{Op::Open, {}, 0},
      {Op::Begin, Wait::Retrace, 3, 10, kNone},
      {Op::End, Wait::Retrace, 24, 10, kNone},
      {Op::Begin, Wait::Retrace, 25, 30, take(1, 2)}}},
    {"TheModeOpensWithTheNextRetraceAndClosesWithoutAFrameNotBegun",
     {{Op::Open, {}, 10},
      {Op::Begin, Wait::Delay, 10, 15, kNone},
      {Op::End, Wait::Delay, 15, 15, kNone},
      {Op::Close, {}, 18, 0, kNone}}},
};

// Within each sequence the retraces taken follow on without gap or repeat. For example, a retrace
// wait due at 10 returns at 13 and the next begins at 34: retraces 1 to 3 began at 10, 20 and 30,
// and all are taken at that second beginning, since the work between the waits belongs to one
// frame.
TEST(ScanoutSchedule, TakesTheRetracesEachWaitSequenceMust) {
    for (const Sequence& sequence : kSequences) {
        // A new schedule for each sequence, so that no retrace is carried over from the one
        // before.
        ScanoutSchedule<TenUnits> schedule;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            Retraces taken;
            switch (step.op) {
                case Op::Open:
                    schedule.modeOpens(step.t);
                    // Goes straight to the next step: whatever an Open step lists as taken is not
                    // compared.
                    continue;
                case Op::Begin:
                    taken = schedule.waitBegins(step.kind, step.t, step.end);
                    break;
                case Op::Pass:
                    taken = schedule.passes(step.t);
                    break;
                case Op::End:
                    // The planned end comes before the actual time here, the reverse of
                    // waitBegins' order. A step with `t` 13 and `end` 10 is a wait that came back
                    // 3 units late.
                    taken = schedule.waitEnds(step.kind, step.end, step.t);
                    break;
                case Op::Close:
                    taken = schedule.modeCloses(step.t);
                    break;
            }
            // Two empty ranges count as equal whatever bounds they hold; otherwise both ends must
            // match.
            const bool asExpected = taken == step.taken || (taken.empty() && step.taken.empty());
            EXPECT_TRUE(asExpected)
                << sequence.name << ", step " << i << ": took " << taken.first << ".." << taken.last
                << ", expected " << step.taken.first << ".." << step.taken.last;
        }
    }
}

}  // namespace
}  // namespace platform
