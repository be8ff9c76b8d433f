// The picture drawn straight into window memory, without a GPU: each pixel of an area of the
// window takes the colour of the nearest picture pixel (the one under its centre, as a GPU's
// nearest-neighbour sampling picks it), palette lookup and scale in one pass. Rows that show the
// same picture row are copied from the first of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/machine.h"
#include "machines/live/window/picture_layout.h"

namespace platform::live {

// The picture pixel under the centre of output pixel `i` of `outputs` (for a picture `inputs`
// wide or high).
constexpr int nearestSource(int i, int outputs, int inputs) {
    return static_cast<int>((std::int64_t{2} * i + 1) * inputs / (std::int64_t{2} * outputs));
}

class PictureScaler {
  public:
    // Draws `scanout` into the `area` of rows of 32-bit pixels `pitch` bytes apart, whose first
    // row is the area's top row; `colours` gives each of the 256 indices as a pixel value of the
    // window's format.
    void draw(const Scanout& scanout, const std::array<std::uint32_t, kColourCount>& colours,
              Size area, std::uint8_t* rows, std::size_t pitch);

  private:
    void fit(Size area);

    Size fitted_{};
    std::vector<std::uint16_t> sourceColumn_;  // picture column a window column shows
};

}  // namespace platform::live
