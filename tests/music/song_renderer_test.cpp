#include "music/song_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "music/mod_fixture.h"

namespace {

TEST(TempoFactor, TurnsTheLibraryRateIntoWholeTicksPerSecond) {
    const struct {
        std::int32_t tempo;
        double factor;  // (tempo * 2 div 5) / (tempo / 2.5)
    } cases[] = {{125, 1.0}, {128, 51.0 / 51.2}, {127, 50.0 / 50.8}, {130, 1.0}, {32, 12.0 / 12.8}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(music::tempoFactor(c.tempo), c.factor) << "tempo " << c.tempo;
}

struct Rendered {
    std::vector<float> sound;
    std::vector<music::RowChange> changes;
};

// Renders `frames` frames, pulling them in the sizes of `pulls`, over and over.
Rendered renderInPulls(std::int64_t frames, const std::vector<std::int64_t>& pulls) {
    const std::string mod = fixture::makeMod();
    music::SongRenderer song(mod);
    std::vector<float> sound(static_cast<std::size_t>(2 * frames));
    std::span<float> rest(sound);
    for (std::size_t k = 0; !rest.empty(); k = (k + 1) % pulls.size()) {
        const auto count = std::min(rest.size(), static_cast<std::size_t>(2 * pulls[k]));
        song.render(rest.first(count));
        rest = rest.subspan(count);
    }
    return {std::move(sound), song.log().changes()};
}

TEST(SongRenderer, GivesTheSameSoundAndRowsForAnyPatternOfPulls) {
    constexpr std::int64_t kFrames = 15 * 48000;  // into position 2
    const Rendered retraces = renderInPulls(kFrames, {685, 686, 686, 685, 686, 686, 686});
    const Rendered ragged = renderInPulls(kFrames, {1, 12, 31, 33, 48000, 7, 64});
    EXPECT_EQ(ragged.changes, retraces.changes);
    EXPECT_EQ(ragged.sound, retraces.sound);
    ASSERT_FALSE(retraces.changes.empty());
    EXPECT_EQ(retraces.changes.back().position.order, 2);
    EXPECT_NE(std::ranges::count(retraces.sound, 0.0f),
              static_cast<std::ptrdiff_t>(retraces.sound.size()));
}

}  // namespace
