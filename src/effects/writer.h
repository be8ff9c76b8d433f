// The text writer on any 18 characters: `writeline` hands it a line of the text table. Kept
// apart so that a line the table does not hold (blanks only, codes beside the font) can be
// written too.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"
#include "effects/scenes.h"
#include "platform/machine.h"

namespace effects {

inline constexpr int kLineLength = 18;
using TextLine = std::span<const std::uint8_t, kLineLength>;

// Writes the 18 positions of `text`, position p (1..18) in the cell whose top-left pixel is at
// column left + (p - 1) * 17, row top. Random reveal: one retrace wait after each newly revealed
// position, 18 in all. At once: positions 1 to 18 in order, no wait, `i` left at 18.
void writeText(platform::Machine& machine, core::State& state, TextLine text, std::uint16_t top,
               std::uint16_t left, std::uint8_t colour, WriteMode mode);

}  // namespace effects
