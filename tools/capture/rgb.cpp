#include "capture/rgb.h"

#include <array>

namespace capture {
namespace {

// A colour register's 6-bit component (the DAC ignores the upper two bits) widened to 8 bits,
// as the display shows it: 0 stays 0 and 63 becomes 255.
std::uint8_t componentToByte(std::uint8_t value) {
    const auto six = static_cast<std::uint8_t>(value & 63);
    return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

}  // namespace

void toRgb(const platform::Scanout& scanout, std::vector<std::uint8_t>& rgb) {
    std::array<std::uint8_t, platform::kColourTableBytes> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = componentToByte(scanout.colours[i]);
    rgb.resize(kRgbFrameBytes);
    std::uint8_t* out = rgb.data();
    for (const std::uint8_t index : scanout.pixels) {
        const std::uint8_t* colour = &levels[3 * std::size_t{index}];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out += 3;
    }
}

}  // namespace capture
