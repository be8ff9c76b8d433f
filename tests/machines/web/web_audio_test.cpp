// The web machine's sound against a made-up page: its clock, its audio output's reports of the
// frame heard, and what the machine feeds it.
#include "machines/web/web_audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace {

using platform::AudioOutput;
using platform::web::PageSound;
using platform::web::WebAudio;

// The page: a clock set by the test, and an output that plays the chunks it is fed once the test
// lets it. A chunk that does not follow on in the program's frames starts a new run a tenth of a
// second later, until which the output reports the end of what it played.
struct FakePage {
    double nowMs = 0;
    bool opens = true;
    bool plays = false;                    // the output's clock moves
    double heard = -1;                     // the output's report of the frame heard
    std::int64_t fedEnd = 0;               // the frame after the last one fed
    std::vector<std::int64_t> gaps;        // the first frame of each chunk that did not follow on
    double runStartMs = -1, runFirst = 0;  // a new run, until it plays
    std::vector<int> stalls;  // each report that the output stands still (1) or plays (0)
    int closes = 0;
    std::size_t soundChecks = 0;

    void feed(int frames, double first) {
        const auto from = static_cast<std::int64_t>(first);
        if (from != fedEnd) {
            gaps.push_back(from);
            runStartMs = nowMs + 100;
            runFirst = first;
        }
        fedEnd = from + frames;
    }
    // The clock moves on by 20 ms.
    void step() {
        nowMs += 20;
        if (!plays)
            return;
        if (runStartMs >= 0 && nowMs >= runStartMs) {
            heard = runFirst + (nowMs - runStartMs) * 48;
            runStartMs = -1;
        } else if (runStartMs < 0) {
            heard += 960;
        }
    }
};
FakePage page;

const PageSound kFakePage{
    .now = [] { return page.nowMs; },
    .open = [] { return page.opens ? 1 : 0; },
    .feed = [](const float*, int frames, double first) { page.feed(frames, first); },
    .heard = [] { return page.heard; },
    .close = [] { ++page.closes; },
    .stalled = [](int stalled) { page.stalls.push_back(stalled); },
    .soundCheck = [](const float*,
                     int count) { page.soundChecks += static_cast<std::size_t>(count); },
};

struct Music {
    std::int64_t pulled = 0;
    platform::AudioPull pull() {
        return
            [this](std::span<float> out) { pulled += static_cast<std::int64_t>(out.size() / 2); };
    }
};

// A picture drawn now is seen 12 ms later: the show is given the frame heard then.
constexpr std::int64_t kPictureLatencyFrames = 576;

class WebAudioTest : public testing::Test {
  protected:
    void SetUp() override { page = {}; }
    // The page's clock moves on by `ms` in the waits' 20 ms steps, the sound kept fed at each;
    // the heard frame never goes back.
    void run(WebAudio& audio, double ms) {
        for (const double end = page.nowMs + ms; page.nowMs < end;) {
            page.step();
            audio.keepFed();
            const std::int64_t heard = audio.audibleFrame();
            ASSERT_GE(heard, lastHeard_) << "went back at " << page.nowMs << " ms";
            lastHeard_ = heard;
        }
    }

  private:
    std::int64_t lastHeard_ = -1;
};

TEST_F(WebAudioTest, AnOutputThatPlaysIsKeptAFewTenthsOfASecondAheadOfWhatItPlays) {
    Music music;
    WebAudio audio(kFakePage, 0);
    audio.start(music.pull(), AudioOutput::Device, 0);
    page.heard = 0;
    page.plays = true;
    run(audio, 2000);
    // Frames queued beyond the one heard: a quarter of a second, topped up in chunks of at least
    // 1024.
    const std::int64_t queued = page.fedEnd - 1 - static_cast<std::int64_t>(page.heard);
    EXPECT_GT(queued, 12000 - 1024 - kPictureLatencyFrames);
    EXPECT_LE(queued, 12000);
    EXPECT_EQ(audio.audibleFrame(), static_cast<std::int64_t>(page.heard) + kPictureLatencyFrames);
    EXPECT_EQ(page.gaps, std::vector<std::int64_t>{});
    EXPECT_EQ(page.stalls, std::vector<int>{});
}

// A context that says it runs while its clock stands still for 1.5 s after the key: the first
// frame is not heard meanwhile (the show holds its first picture), and then the music plays
// from its start, never silent.
TEST_F(WebAudioTest, AnOutputWhoseClockStartsLateIsWaitedForAndPlaysTheMusicFromItsStart) {
    Music music;
    WebAudio audio(kFakePage, 0);
    audio.start(music.pull(), AudioOutput::Device, 0);
    run(audio, 1500);
    EXPECT_LT(audio.audibleFrame(), 0);
    page.heard = 0;
    page.plays = true;
    run(audio, 1000);
    EXPECT_EQ(audio.audibleFrame(), 48'000 + kPictureLatencyFrames);
    EXPECT_EQ(page.stalls, std::vector<int>{});
    EXPECT_EQ(page.gaps, std::vector<std::int64_t>{});
    EXPECT_EQ(page.closes, 0);
}

TEST_F(WebAudioTest, AnOutputThatNeverPlaysLeavesTheMusicToTheClockAfterTheStartLimit) {
    Music music;
    WebAudio audio(kFakePage, 0);
    audio.start(music.pull(), AudioOutput::Device, 0);  // the context stays suspended
    run(audio, 3900);
    EXPECT_EQ(page.stalls, std::vector<int>{});
    EXPECT_LT(audio.audibleFrame(), 0);
    run(audio, 200);
    EXPECT_EQ(page.stalls, std::vector<int>{1});
    const std::int64_t atTakeOver = audio.audibleFrame();
    run(audio, 1000);
    EXPECT_EQ(audio.audibleFrame(), atTakeOver + 48'000);
    EXPECT_EQ(page.stalls, std::vector<int>{1}) << "said once";
    EXPECT_EQ(page.closes, 0) << "it may play yet";
}

// A sound server stopped for 1.3 s mid-show: the clock carries the music on after a second; once
// the output plays again it is fed from the frames the clock reached (a new run, so what it still
// held is not heard late), and what is heard is the output's again.
TEST_F(WebAudioTest, AnOutputThatStallsAndPlaysAgainIsFedAgainInStep) {
    Music music;
    WebAudio audio(kFakePage, 0);
    audio.start(music.pull(), AudioOutput::Device, 0);
    page.heard = 0;
    page.plays = true;
    run(audio, 5000);  // beyond the start, whose limit is longer
    page.plays = false;
    const std::int64_t fedBefore = page.fedEnd;
    run(audio, 1300);
    EXPECT_EQ(page.stalls, std::vector<int>{1});
    EXPECT_EQ(page.fedEnd, fedBefore) << "nothing fed while it stands still";
    page.plays = true;
    run(audio, 20);
    EXPECT_EQ(page.stalls, (std::vector<int>{1, 0}));
    ASSERT_EQ(page.gaps.size(), 1u);
    EXPECT_GT(page.gaps[0], fedBefore) << "fed from where the clock went on";
    run(audio, 1000);
    EXPECT_EQ(audio.audibleFrame(), static_cast<std::int64_t>(page.heard) + kPictureLatencyFrames);
    EXPECT_EQ(music.pulled, page.fedEnd) << "only the output's chunks are pulled again";
}

TEST_F(WebAudioTest, SilentSoundStartsAsTheLastWaitEndedAndHandsOverItsFirstFramesOnce) {
    Music music;
    page.nowMs = 1100;
    WebAudio audio(kFakePage, 4800);
    audio.start(music.pull(), AudioOutput::Silent, 1000);  // the module took 100 ms to load
    EXPECT_EQ(page.closes, 1) << "the output may rest";
    EXPECT_EQ(audio.audibleFrame(), 4800);
    run(audio, 1000);
    EXPECT_EQ(audio.audibleFrame(), 52'800);
    EXPECT_EQ(page.fedEnd, 0);
    EXPECT_EQ(page.soundChecks, 2u * 4800);
}

}  // namespace
