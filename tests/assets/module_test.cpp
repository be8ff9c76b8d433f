#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/assets.h"

namespace {

constexpr std::size_t kSampleHeaders = 20;
constexpr std::size_t kSongLength = 950;
constexpr std::size_t kOrderList = 952;
constexpr std::size_t kSignature = 1080;
constexpr std::size_t kPatterns = 1084;
constexpr int kPatternCount = 4;
constexpr int kRows = 64;
constexpr int kChannels = 4;

struct SampleHeader {
    std::size_t bytes;
    int finetune, volume;
    std::size_t repeatStart, repeatWords;
};

struct Cell {
    int sample, period, effect, param;
};

int byteAt(std::size_t at) {
    return core::assets::tune()[at];
}

std::size_t wordAt(std::size_t at) {
    return static_cast<std::size_t>(byteAt(at) << 8 | byteAt(at + 1));
}

// Sample n counts from 1.
SampleHeader sampleHeader(int n) {
    const std::size_t at = kSampleHeaders + 30 * static_cast<std::size_t>(n - 1);
    return {2 * wordAt(at + 22), byteAt(at + 24), byteAt(at + 25), 2 * wordAt(at + 26),
            wordAt(at + 28)};
}

std::vector<std::int8_t> sampleData(int n) {
    std::size_t at = kPatterns + 1024 * kPatternCount;
    for (int k = 1; k < n; ++k)
        at += sampleHeader(k).bytes;
    const auto start = core::assets::tune().begin() + static_cast<std::ptrdiff_t>(at);
    std::vector<std::int8_t> data(sampleHeader(n).bytes);
    std::transform(start, start + static_cast<std::ptrdiff_t>(data.size()), data.begin(),
                   [](std::uint8_t b) { return static_cast<std::int8_t>(b); });
    return data;
}

Cell cellAt(int pattern, int row, int channel) {
    const std::size_t at = kPatterns + 1024 * static_cast<std::size_t>(pattern) +
                           16 * static_cast<std::size_t>(row) +
                           4 * static_cast<std::size_t>(channel);
    return {(byteAt(at) & 0xF0) | byteAt(at + 2) >> 4, (byteAt(at) & 0x0F) << 8 | byteAt(at + 1),
            byteAt(at + 2) & 0x0F, byteAt(at + 3)};
}

template <typename Check>
void forEachCell(Check check) {
    for (int pattern = 0; pattern < kPatternCount; ++pattern)
        for (int row = 0; row < kRows; ++row)
            for (int channel = 0; channel < kChannels; ++channel)
                check(pattern, row, cellAt(pattern, row, channel));
}

constexpr int kSetSpeed = 0xF;

TEST(Module, HeaderHoldsSignatureTitleAndOrderList) {
    EXPECT_EQ(std::string(core::assets::tune().begin() + kSignature,
                          core::assets::tune().begin() + kSignature + 4),
              "M.K.");
    EXPECT_TRUE(std::all_of(core::assets::tune().begin(), core::assets::tune().begin() + 20,
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(byteAt(kSongLength), 10);
    EXPECT_EQ(byteAt(kSongLength + 1), 127);
    std::array<int, 128> order{1, 0, 0, 2, 0, 0, 1, 3, 0, 0};
    for (std::size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(byteAt(kOrderList + k), order[k]) << "order entry " << k;
}

// Six samples without fine-tune or loop (repeat 0, one word), the other 25 slots empty.
TEST(Module, SampleHeadersAndSizeAddUp) {
    const std::array<std::pair<std::size_t, int>, 6> used = {
        {{8380, 64}, {9336, 58}, {6418, 64}, {2380, 64}, {3140, 64}, {2646, 64}}};
    std::size_t total = kPatterns + 1024 * kPatternCount;
    for (int n = 1; n <= 31; ++n) {
        const SampleHeader header = sampleHeader(n);
        total += header.bytes;
        if (n > 6) {
            EXPECT_EQ(header.bytes, 0u) << "sample " << n;
            continue;
        }
        const auto [bytes, volume] = used[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(header.bytes, bytes) << "sample " << n;
        EXPECT_EQ(header.volume, volume) << "sample " << n;
        EXPECT_EQ(header.finetune, 0) << "sample " << n;
        EXPECT_EQ(header.repeatStart, 0u) << "sample " << n;
        EXPECT_EQ(header.repeatWords, 1u) << "sample " << n;
    }
    EXPECT_EQ(total, core::assets::tune().size());
}

// Rows of 6 and 5 ticks at tempo 128 are what the script's music waits are timed against.
TEST(Module, EveryRowSetsSpeedSixOrFiveAndRowZeroSetsTempo128) {
    std::array<std::array<std::vector<int>, kRows>, kPatternCount> speeds, tempos;
    forEachCell([&](int pattern, int row, const Cell& cell) {
        if (cell.effect == kSetSpeed)
            (cell.param < 32 ? speeds : tempos)[pattern][row].push_back(cell.param);
    });
    for (int pattern = 0; pattern < kPatternCount; ++pattern)
        for (int row = 0; row < kRows; ++row) {
            const std::vector<int> speed = {row % 2 == 0 ? 6 : 5};
            const std::vector<int> tempo = row == 0 ? std::vector<int>{128} : std::vector<int>{};
            EXPECT_EQ(speeds[pattern][row], speed) << "pattern " << pattern << " row " << row;
            EXPECT_EQ(tempos[pattern][row], tempo) << "pattern " << pattern << " row " << row;
        }
}

TEST(Module, NoPatternJumpsOrBreaks) {
    forEachCell([](int pattern, int row, const Cell& cell) {
        EXPECT_NE(cell.effect, 0xB) << "pattern " << pattern << " row " << row;
        EXPECT_NE(cell.effect, 0xD) << "pattern " << pattern << " row " << row;
    });
}

// Every note is one of the 36 periods of fine-tune 0 and names one of the six samples.
TEST(Module, NotesUseTablePeriodsAndTheSixSamples) {
    const std::array<int, 36> periods = {
        856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
        302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    std::array<bool, 7> played{};
    forEachCell([&](int pattern, int row, const Cell& cell) {
        const bool note = cell.period != 0;
        EXPECT_TRUE(!note ||
                    std::find(periods.begin(), periods.end(), cell.period) != periods.end())
            << "pattern " << pattern << " row " << row << " period " << cell.period;
        EXPECT_EQ(note, cell.sample != 0) << "pattern " << pattern << " row " << row;
        ASSERT_LE(cell.sample, 6) << "pattern " << pattern << " row " << row;
        played[static_cast<std::size_t>(cell.sample)] = true;
    });
    EXPECT_TRUE(std::all_of(played.begin() + 1, played.end(), [](bool p) { return p; }));
}

// No click where a sample starts or runs out, no DC offset, and a sound worth hearing.
TEST(Module, SamplesStartAndEndAtZeroWithoutOffset) {
    for (int n = 1; n <= 6; ++n) {
        const std::vector<std::int8_t> data = sampleData(n);
        double sum = 0;
        int peak = 0;
        for (std::int8_t v : data) {
            sum += v;
            peak = std::max(peak, std::abs(int{v}));
        }
        EXPECT_LE(std::abs(data.front()), 2) << "sample " << n;
        EXPECT_LE(std::abs(data.back()), 2) << "sample " << n;
        EXPECT_LT(std::abs(sum / static_cast<double>(data.size())), 0.5) << "sample " << n;
        EXPECT_GE(peak, 48) << "sample " << n;
    }
}

// The library that plays the module in the intro, at its default settings.
TEST(Module, PlaysAboutSixtyNineSecondsBelowMinusOneDecibel) {
    openmpt::module module(core::assets::tune().data(), core::assets::tune().size());
    EXPECT_EQ(module.get_metadata("type"), "mod");
    EXPECT_EQ(module.get_num_channels(), kChannels);
    EXPECT_GT(module.get_duration_seconds(), 68.0);
    EXPECT_LT(module.get_duration_seconds(), 70.0);

    std::vector<float> buffer(2 * 4800);
    float peak = 0;
    double energy = 0;
    std::size_t frames = 0;
    while (const std::size_t got = module.read_interleaved_stereo(48000, 4800, buffer.data())) {
        for (std::size_t k = 0; k < 2 * got; ++k) {
            peak = std::max(peak, std::abs(buffer[k]));
            energy += buffer[k] * buffer[k];
        }
        frames += got;
    }
    EXPECT_LT(20 * std::log10(peak), -1.0);
    EXPECT_GT(10 * std::log10(energy / (2.0 * static_cast<double>(frames))), -24.0);
}

}  // namespace
