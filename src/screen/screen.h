// Screen access: the retrace wait, the colour-table upload, the clipped pixel plot and the
// screen set-up that shows the picture in its own colours.
#pragma once

#include <cstdint>
#include <string>

#include "core/state.h"
#include "machine/machine.h"

namespace screen {

// Waits for the start of the next vertical retrace: one call per frame.
inline void rasteri(platform::Machine& machine) {
    machine.waitRetrace();
}

// Sets all 256 colour registers from `paletti`.
void setpalette(platform::Machine& machine, const core::Palette& paletti);

// Fills `putptaulu`: entry y := y * 320.
void buildRowTable(core::RowTable& putptaulu);

// Plots colour c at (x, y) if 93 <= y <= 193 and xlowcut <= x <= xhighcut (all unsigned 16-bit
// comparisons); anything else is dropped.
inline void pset(platform::FrameBuffer& screen, const core::RowTable& putp, std::uint16_t x,
                 std::uint16_t y, std::uint8_t c, std::uint16_t xlowcut, std::uint16_t xhighcut) {
    if (y > 193 || y < 93)
        return;
    if (x > xhighcut || x < xlowcut)
        return;
    screen[static_cast<std::uint16_t>(putp[y] + x)] = c;
}

// The screen set-up, run once after the start-up dialog: retrace, graphics mode, row table,
// the picture's palette loaded and uploaded after a retrace, then the picture in one move.
// Returns nothing when done, or the reason when the graphics mode cannot be had.
[[nodiscard]] std::optional<std::string> setup(platform::Machine& machine, core::State& state);

}  // namespace screen
