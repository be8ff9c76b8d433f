// The sound-feeding policy both machines share, driven by a made-up clock: the clock's pulls,
// and when an output counts as stalled and the clock takes over.
#include "platform/sound_feed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace {

using namespace std::chrono_literals;
using platform::SoundFeed;
using std::chrono::nanoseconds;

TEST(SoundFeed, TheClockPullsWhatIsHeardByNowAndTenMillisecondsMore) {
    SoundFeed feed;
    feed.startByClock(2s);
    EXPECT_TRUE(feed.clockFeeds(2s));
    EXPECT_EQ(feed.clockFramesDue(2s), 480);
    feed.pulled(480);
    EXPECT_EQ(feed.clockFramesDue(2s), 0);
    EXPECT_EQ(feed.clockFramesDue(3s), 48'000);
    feed.pulled(48'000);
    EXPECT_EQ(feed.heard(3s), 48'000);
    EXPECT_EQ(feed.heard(4s), 48'479) << "never beyond the frames pulled";
}

// An output that plays on while its reports of the heard frame move on, then stops moving:
// after how long (from its last progress) the clock takes over.
TEST(SoundFeed, AnOutputWithoutProgressForTheStallLimitGivesWayToTheClock) {
    struct Case {
        const char* what;
        nanoseconds period;
        nanoseconds stillFor;
        bool clockTakesOver;
    };
    const Case cases[] = {
        {"a page's output, just within the second", 20ms, 1000ms, false},
        {"a page's output, just beyond the second", 20ms, 1001ms, true},
        {"a device with long buffers, within four of them", 400ms, 1600ms, false},
        {"a device with long buffers, beyond four of them", 400ms, 1601ms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundFeed feed;
        feed.startByOutput(-1, c.period, 0s);
        feed.pulled(96'000);
        nanoseconds time = 0s;
        for (std::int64_t frame = 0; time <= 1s; time += 10ms, frame += 480) {
            feed.outputHeard(frame, time);
            EXPECT_FALSE(feed.clockFeeds(time));
        }
        const nanoseconds lastProgress = time - 10ms;
        const std::int64_t heardThen = feed.heard(lastProgress);
        // Still reporting, but the same frame: a suspended context, a stopped device.
        feed.outputHeard(heardThen, lastProgress + c.stillFor / 2);
        const std::int64_t heardAtLimit = feed.heard(lastProgress + c.stillFor);
        EXPECT_EQ(feed.clockFeeds(lastProgress + c.stillFor), c.clockTakesOver);
        if (c.clockTakesOver) {
            // The clock carries on from the frame heard as it took over, at 48 kHz.
            const nanoseconds later = lastProgress + c.stillFor + 1s;
            feed.pulled(feed.clockFramesDue(later));
            EXPECT_EQ(feed.heard(later), heardAtLimit + 48'000);
        }
    }
}

// An output slow to start is waited for longer: a page's context that says it runs while its
// clock stands still for a second and a half (or runs a moment first, then catches up), or one
// that never plays.
TEST(SoundFeed, AnOutputSlowToStartIsWaitedForUpToTheStartLimit) {
    struct Case {
        const char* what;
        nanoseconds (*played)(nanoseconds since);  // how far it has played; negative: not yet
        bool clockTakesOver;
    };
    const Case cases[] = {
        {"a context whose clock starts 1.5 s late", [](nanoseconds t) { return t - 1500ms; },
         false},
        {"one that starts just within the start limit", [](nanoseconds t) { return t - 4000ms; },
         false},
        {"one that plays 0.3 s, stands still 1.4 s and catches up",
         [](nanoseconds t) { return t < 1700ms ? std::min<nanoseconds>(t, 300ms) : t; }, false},
        {"one that never plays", [](nanoseconds) { return -1ns; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundFeed feed;
        feed.startByOutput(-1, 20ms, 5s, platform::kSlowStartLimit);
        feed.pulled(12'000);
        bool tookOver = false;
        for (nanoseconds time = 5s; time <= 9s + 20ms && !tookOver; time += 20ms) {
            const nanoseconds played = c.played(time - 5s);
            feed.outputHeard(played < 0s ? -1 : played.count() * 48'000 / 1'000'000'000, time);
            tookOver = feed.clockFeeds(time);
            if (!tookOver && played < 0s) {
                ASSERT_LT(feed.heard(time), 0) << "the first frame is not heard before it plays";
            }
        }
        EXPECT_EQ(tookOver, c.clockTakesOver);
    }
}

// An output that stands still long enough for the clock to take over and then plays again: a
// sound server stopped for 1.3 s. The clock carries the music on meanwhile; once the output makes
// progress it feeds again, and the heard frame holds (never going back) until the output, fed
// from the frames the clock reached, plays beyond it.
TEST(SoundFeed, AnOutputThatPlaysAgainAfterAStallFeedsAgainWithoutGoingBack) {
    SoundFeed feed;
    feed.startByOutput(-1, 20ms, 0s);
    feed.pulled(48'000);
    nanoseconds time = 0s;
    std::int64_t frame = 0;
    for (; time < 500ms; time += 20ms, frame += 960)
        feed.outputHeard(frame, time);
    const std::int64_t stoodAt = frame - 960;
    for (; time < 1800ms; time += 20ms) {
        feed.outputHeard(stoodAt, time);  // the stopped output's report stands still
        if (feed.clockFeeds(time))
            feed.pulled(feed.clockFramesDue(time));
    }
    ASSERT_FALSE(feed.byOutput());
    const std::int64_t clockHeard = feed.heard(time);
    EXPECT_GT(clockHeard, stoodAt + 48'000 / 4) << "the clock carried the music on";

    // Playing again: first what it still held (behind the clock), then the frames fed after.
    feed.outputHeard(stoodAt + 960, time);
    EXPECT_TRUE(feed.byOutput());
    EXPECT_FALSE(feed.clockFeeds(time));
    EXPECT_EQ(feed.heard(time), clockHeard) << "held, never back";
    feed.pulled(12'000);
    feed.outputHeard(feed.pulled() - 12'000 + 480, time + 100ms);
    EXPECT_EQ(feed.heard(time + 100ms), feed.pulled() - 12'000 + 480);
    EXPECT_FALSE(feed.clockFeeds(time + 100ms));
}

}  // namespace
