// A compact tracker-like text for one channel of a pattern: 64 tokens, one per row, separated
// by blanks ("|" marks bars and is skipped).
//
//   .          nothing happens on this row
//   A-1, C#2   a note played with the channel's sample
//   k          a named hit: a fixed sample at a fixed note (the drum kit)
//   X:EFF      a note or hit with an effect, three hex digits ("A-1:037" is an arpeggio)
//   :EFF       the effect alone
//   =          the previous row's effect again (an arpeggio or vibrato that goes on)
#pragma once

#include <span>
#include <string_view>

#include "assetgen/song_format.h"

namespace assetgen::mod {

struct Hit {
    std::string_view name;
    std::uint8_t sample;
    std::string_view note;
};

// Throws std::invalid_argument naming the bad token, or when the text has not 64 rows.
Track parseTrack(std::string_view text, std::uint8_t sample, std::span<const Hit> hits);

}  // namespace assetgen::mod
