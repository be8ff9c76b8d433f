// The text writer: the font's set-up, a line of the text table written at once or revealed at
// random, and the same on any 18 characters (`writeText`), so that a line the table does not hold
// (blanks only, codes beside the font) can be written too; the greetings page's bands.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"
#include "machine/machine.h"

namespace effects {

void fontSetup(core::State& state);  // introfnt into FONTTITAULU
enum class WriteMode { RandomReveal, AtOnce };
// Line 1..15 of the text table; top row of the cells, left column of position 1, ink colour.
// Random reveal takes exactly 18 frames; at once takes none and leaves `i` at 18.
void writeline(platform::Machine& machine, core::State& state, int line, std::uint16_t top,
               std::uint16_t left, std::uint8_t colour, WriteMode mode);
// The greetings page's three bands: rows 0..19 colour 2, 20..178 colour 14, 179..199 colour 2.
void greetingsBands(platform::FrameBuffer& screen);

inline constexpr int kLineLength = 18;
using TextLine = std::span<const std::uint8_t, kLineLength>;

// Writes the 18 positions of `text`, position p (1..18) in the cell whose top-left pixel is at
// column left + (p - 1) * 17, row top. Random reveal: one retrace wait after each newly revealed
// position, 18 in all. At once: positions 1 to 18 in order, no wait, `i` left at 18.
void writeText(platform::Machine& machine, core::State& state, TextLine text, std::uint16_t top,
               std::uint16_t left, std::uint8_t colour, WriteMode mode);

}  // namespace effects
