// Integer line drawing straight into the frame buffer.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace screen {

// Draws max(|x2 - x1|, |y2 - y1|) + 1 pixels of colour `col` from (x1, y1) to (x2, y2), both end
// points included, with a fixed starting error (half the major distance, rounded down) and a
// tie going to x, so the same pair of end points always sets the same pixels in the same
// order. A line with an end point off the screen is not drawn at all.
void line(platform::FrameBuffer& screen, std::uint16_t x1, std::uint16_t y1, std::uint16_t x2,
          std::uint16_t y2, std::uint8_t col);

}  // namespace screen
