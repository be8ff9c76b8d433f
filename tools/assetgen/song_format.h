// The four-channel "M.K." module format: pattern cells, note periods and the byte layout of
// the whole file (title, 31 sample headers, order list, patterns, sample data).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assetgen/blocks.h"

namespace assetgen::mod {

inline constexpr int kChannels = 4;
inline constexpr int kRows = 64;
inline constexpr int kSampleSlots = 31;
inline constexpr int kNameLength = 22;
inline constexpr int kOrderSlots = 128;

inline constexpr std::uint8_t kSpeed = 0xF;  // parameter below 32: ticks per row, else tempo

struct Cell {
    std::uint8_t sample = 0;   // 1..31, 0 for none
    std::uint16_t period = 0;  // 0 for no note
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
    bool hasEffect() const { return effect != 0 || param != 0; }
};

using Track = std::array<Cell, kRows>;         // one channel of a pattern
using Pattern = std::array<Track, kChannels>;  // indexed [channel][row]

// Note names run "C-1" to "B-3" (sharps as "C#2"); throws std::invalid_argument otherwise.
std::uint16_t periodOf(std::string_view note);
// Playback rate in samples per second of a note on a PAL machine.
double rateOf(std::string_view note);

struct Sample {
    std::vector<std::int8_t> data;  // even length, no loop
    std::uint8_t volume = 64;
};

struct Song {
    std::vector<std::string> names;  // up to 31 lines of up to 22 characters
    std::vector<Sample> samples;     // samples 1.., up to 31
    std::vector<std::uint8_t> order;
    std::uint8_t restart = 127;
    std::vector<Pattern> patterns;
};

// The module file; throws std::invalid_argument when a field does not fit its slot.
Bytes writeModule(const Song& song);

}  // namespace assetgen::mod
