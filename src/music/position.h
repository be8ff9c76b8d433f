// The song position the player reports: which entry of the order list plays and which row.
#pragma once

#include <cstdint>

namespace music {

inline constexpr std::uint8_t kBeforeFirstRow = 0xFF;

struct Position {
    std::uint8_t order = 0;              // index into the order list, from 0
    std::uint8_t row = kBeforeFirstRow;  // 0..63, 0xFF before the first row
    friend bool operator==(const Position&, const Position&) = default;
};

}  // namespace music
