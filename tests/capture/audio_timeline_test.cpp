#include "capture/audio_timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using capture::AudioTimeline;

// The left channel of what the timeline hands on, with the music's frame m playing value m + 1
// and silence playing 0.
std::vector<std::int16_t> place(std::int64_t musicStartSample, int musicFrames,
                                std::int64_t releasedSamples) {
    std::vector<std::int16_t> left;
    AudioTimeline timeline([&](std::span<const std::int16_t> stereo) {
        for (std::size_t i = 0; i < stereo.size(); i += 2)
            left.push_back(stereo[i]);
    });
    timeline.musicStartsAt(musicStartSample);
    std::vector<float> music;
    for (int m = 0; m < musicFrames; ++m)
        music.insert(music.end(), 2, static_cast<float>(m + 1) / 32767.0f);
    timeline.music(music);
    timeline.releaseUpTo(releasedSamples / 2);  // in two steps, as frames come
    timeline.releaseUpTo(releasedSamples);
    return left;
}

TEST(AudioTimeline, TheMusicLandsOnTheSampleHeardWhenItPlays) {
    struct Case {
        const char* name;
        std::int64_t musicStartSample;
        std::vector<std::int16_t> left;
    };
    const Case cases[] = {
        {"at frame 0", 0, {1, 2, 3, 4, 0, 0}},
        {"three samples in", 3, {0, 0, 0, 1, 2, 3}},
        {"before frame 0: its start is never heard", -2, {3, 4, 0, 0, 0, 0}},
        {"long before frame 0", -100, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(place(c.musicStartSample, 4, 6), c.left) << c.name;
}

TEST(AudioTimeline, SilenceWithoutMusicAndClippedSamples) {
    std::vector<std::int16_t> out;
    AudioTimeline timeline(
        [&](std::span<const std::int16_t> s) { out.assign(s.begin(), s.end()); });
    timeline.musicStartsAt(0);
    timeline.music(std::vector<float>{2.0f, -2.0f, 0.5f, -0.5f});
    timeline.releaseUpTo(2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, -32767, 16384, -16384}));

    std::int64_t silent = 0;
    AudioTimeline quiet([&](std::span<const std::int16_t> s) {
        for (auto v : s)
            silent += v == 0;
    });
    quiet.releaseUpTo(5000);
    EXPECT_EQ(silent, 10000);
}

}  // namespace
