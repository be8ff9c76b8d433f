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

TEST(SoundFeed, AnOutputThatNeverStartsGivesWayToTheClockAfterTheStallLimit) {
    SoundFeed feed;
    feed.startByOutput(-2048, 21ms, 5s);
    for (nanoseconds time = 5s; time < 6s; time += 20ms) {
        feed.outputHeard(-1, time);  // the page's "not known yet"
        ASSERT_FALSE(feed.clockFeeds(time));
    }
    EXPECT_TRUE(feed.clockFeeds(6s + 1ms));
    EXPECT_GT(feed.clockFramesDue(7s), 48'000);
}

}  // namespace
