// A scanout as the display shows it: 8-bit RGB, three bytes a pixel, row by row from the top.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace capture {

inline constexpr std::size_t kRgbFrameBytes = 3 * platform::kScreenBytes;

void toRgb(const platform::Scanout& scanout, std::vector<std::uint8_t>& rgb);

}  // namespace capture
