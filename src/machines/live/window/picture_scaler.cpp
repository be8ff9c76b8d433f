/*
 * Scales a scanout into 32-bit pixels in one pass: fit() keeps a table of the picture column
 * behind each output column, and draw() takes colours through it, copying rows that repeat.
 */
#include "machines/live/window/picture_scaler.h"

#include <cstring>

namespace platform::live {

void PictureScaler::fit(Size area) {
    if (area == fitted_)
        return;
    fitted_ = area;
    sourceColumn_.resize(static_cast<std::size_t>(area.width));
    // In a 640-wide area, x = 3 gives 7 * 320 / 1280 = column 1.
    for (int x = 0; x < area.width; ++x)
        sourceColumn_[static_cast<std::size_t>(x)] =
            static_cast<std::uint16_t>(nearestSource(x, area.width, kScreenWidth));
}

void PictureScaler::draw(const Scanout& scanout,
                         const std::array<std::uint32_t, kColourCount>& colours, Size area,
                         std::uint8_t* rows, std::size_t pitch) {
    fit(area);
    const std::size_t rowBytes = sizeof(std::uint32_t) * static_cast<std::size_t>(area.width);
    const std::uint8_t* previous = nullptr;
    // No source row is -1, so the first row is drawn and sets `previous` before any copy reads it.
    int previousSource = -1;
    for (int y = 0; y < area.height; ++y, rows += pitch) {
        const int source = nearestSource(y, area.height, kScreenHeight);
        if (source == previousSource) {
            std::memcpy(rows, previous, rowBytes);
            continue;
        }
        const std::uint8_t* in = scanout.pixels.data() + source * kScreenWidth;
        auto* out = reinterpret_cast<std::uint32_t*>(rows);
        for (const std::uint16_t column : sourceColumn_)
            *out++ = colours[in[column]];
        // Source rows never go back as y grows, so remembering the last drawn one finds every
        // repeat: at height 480, rows 0 and 1 show picture row 0, row 2 shows row 1.
        previous = rows;
        previousSource = source;
    }
}

}  // namespace platform::live
