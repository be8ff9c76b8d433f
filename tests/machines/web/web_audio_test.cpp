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

// The page: a clock set by the test, an output that plays from a frame the test sets.
struct FakePage {
    double nowMs = 0;
    bool opens = true;
    double heard = -1;  // the output's report of the frame heard
    std::int64_t fed = 0;
    std::vector<int> closes;  // the `blocked` of each close
    std::size_t soundChecks = 0;
};
FakePage page;

const PageSound kFakePage{
    .now = [] { return page.nowMs; },
    .open = [] { return page.opens ? 1 : 0; },
    .feed = [](const float*, int frames) { page.fed += frames; },
    .heard = [] { return page.heard; },
    .close = [](int blocked) { page.closes.push_back(blocked); },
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

class WebAudioTest : public testing::Test {
  protected:
    void SetUp() override { page = {}; }
    // The page's clock moves on by `ms` in the waits' 20 ms steps, the sound kept fed at each.
    void run(WebAudio& audio, double ms) {
        for (const double end = page.nowMs + ms; page.nowMs < end;) {
            page.nowMs += 20;
            if (page.heard >= 0)
                page.heard += 960;  // an output that plays on
            audio.keepFed();
        }
    }
};

TEST_F(WebAudioTest, AnOutputThatPlaysIsKeptAFewTenthsOfASecondAheadOfWhatItPlays) {
    Music music;
    WebAudio audio(kFakePage, 0);
    audio.start(music.pull(), AudioOutput::Device, 0);
    page.heard = 0;
    run(audio, 2000);
    // Frames queued beyond the one heard: a quarter of a second, topped up in chunks of at least
    // 1024.
    const std::int64_t queued = page.fed - 1 - static_cast<std::int64_t>(page.heard);
    EXPECT_GT(queued, 12000 - 1024);
    EXPECT_LE(queued, 12000);
    EXPECT_EQ(audio.audibleFrame(), static_cast<std::int64_t>(page.heard));
    EXPECT_EQ(page.closes, std::vector<int>{});
}

TEST_F(WebAudioTest, AnOutputThatNeverPlaysIsClosedAsBlockedAndTheClockCarriesTheMusicOn) {
    Music music;
    WebAudio audio(kFakePage, 0);
    audio.start(music.pull(), AudioOutput::Device, 0);  // the context stays suspended
    run(audio, 900);
    EXPECT_EQ(page.closes, std::vector<int>{});
    EXPECT_LT(audio.audibleFrame(), 0);
    run(audio, 200);
    EXPECT_EQ(page.closes, std::vector<int>{1});
    const std::int64_t atTakeOver = audio.audibleFrame();
    run(audio, 1000);
    EXPECT_EQ(audio.audibleFrame(), atTakeOver + 48'000);
    EXPECT_EQ(page.closes, std::vector<int>{1}) << "said once";
}

TEST_F(WebAudioTest, SilentSoundStartsAsTheLastWaitEndedAndHandsOverItsFirstFramesOnce) {
    Music music;
    page.nowMs = 1100;
    WebAudio audio(kFakePage, 4800);
    audio.start(music.pull(), AudioOutput::Silent, 1000);  // the module took 100 ms to load
    EXPECT_EQ(page.closes, std::vector<int>{0}) << "the output may rest";
    EXPECT_EQ(audio.audibleFrame(), 4800);
    run(audio, 1000);
    EXPECT_EQ(audio.audibleFrame(), 52'800);
    EXPECT_EQ(page.fed, 0);
    EXPECT_EQ(page.soundChecks, 2u * 4800);
}

}  // namespace
