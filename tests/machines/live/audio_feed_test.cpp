// The live sound's hand-overs between the device and the clock, driven by a made-up clock: a
// device that stops pulling for a while (the process was stopped, say) and then pulls again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "machines/live/sound/audio_feed.h"

namespace {

using namespace std::chrono_literals;
using platform::live::AudioFeed;
using platform::live::DeviceTiming;
using std::chrono::nanoseconds;

constexpr std::int64_t kBuffer = 1024;  // frames a device pull
constexpr nanoseconds kBufferTime{kBuffer * 1'000'000'000 / 48'000};
constexpr DeviceTiming kDevice{.latencyFrames = 2 * kBuffer, .period = kBufferTime};

// Music whose every frame says its own number (both channels), counted from the first pull.
struct NumberedMusic {
    std::int64_t next = 0;
    void operator()(std::span<float> out) {
        for (std::size_t i = 0; i < out.size(); i += 2, ++next)
            out[i] = out[i + 1] = static_cast<float>(next);
    }
};

// One device pull at `time`: the frame numbers it was given.
std::vector<float> devicePull(AudioFeed& feed, nanoseconds time) {
    std::vector<float> out(2 * kBuffer);
    feed.deviceFill(out, time);
    return out;
}

TEST(AudioFeed, ADeviceThatPullsAgainAfterAStallGetsTheMusicOnInStep) {
    NumberedMusic music;
    AudioFeed feed([&music](std::span<float> out) { music(out); }, kDevice, 0ns);
    nanoseconds time = 0ns;
    std::int64_t lastHeard = feed.heard(time);
    const auto tick = [&](nanoseconds step) {  // the clock thread's 5 ms steps
        for (nanoseconds end = time + step; time < end; time += 5ms) {
            feed.clockTick(time);
            const std::int64_t heard = feed.heard(time);
            EXPECT_GE(heard, lastHeard) << "went back at " << time.count();
            lastHeard = heard;
        }
    };

    for (int k = 0; k < 20; ++k) {  // the device plays for a while
        devicePull(feed, time);
        tick(kBufferTime);
    }
    EXPECT_TRUE(feed.fedByDevice());

    const std::int64_t beforeGap = music.next;
    tick(2500ms);  // the device pulls nothing for 2.5 s: the clock feeds meanwhile
    EXPECT_FALSE(feed.fedByDevice());
    EXPECT_GT(music.next, beforeGap + 48'000) << "the clock did not carry the music on";
    const std::int64_t heardInGap = feed.heard(time);
    EXPECT_GT(heardInGap, beforeGap);

    // The device pulls again: it gets the very next frames, not silence, and keeps the music.
    const std::int64_t expectedNext = music.next;
    const std::vector<float> resumed = devicePull(feed, time);
    EXPECT_EQ(resumed.front(), static_cast<float>(expectedNext));
    EXPECT_EQ(resumed.back(), static_cast<float>(expectedNext + kBuffer - 1));
    EXPECT_TRUE(feed.fedByDevice());
    for (int k = 0; k < 20; ++k) {
        tick(kBufferTime);
        const std::int64_t pulledBefore = music.next;
        devicePull(feed, time);
        EXPECT_EQ(music.next, pulledBefore + kBuffer) << "only the device pulls";
    }
    // In step again: what is heard is what the device was given, less what it still holds.
    EXPECT_EQ(feed.heard(time), music.next - kDevice.latencyFrames);
}

TEST(AudioFeed, WithoutADeviceTheClockFeedsAtFortyEightKilohertz) {
    NumberedMusic music;
    AudioFeed feed([&music](std::span<float> out) { music(out); }, std::nullopt, 0ns);
    for (nanoseconds time = 0ns; time <= 1s; time += 5ms)
        feed.clockTick(time);
    EXPECT_EQ(feed.heard(1s), 48'000);
    EXPECT_GT(music.next, 48'000);  // a little ahead of what is heard
    EXPECT_FALSE(feed.fedByDevice());
}

}  // namespace
