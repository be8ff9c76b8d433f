// The picture the page draws: the latest scanout, turned into the canvas's RGBA bytes only when
// the page asks for it, and only the rectangle that differs from the picture drawn last. The
// browser composites only what a draw touched, so a scene that changes a few rows costs a few
// rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "machine/machine.h"

namespace platform::web {

// Columns [left, left + width) of rows [top, top + height), as the page reads them: four 32-bit
// numbers.
struct PictureArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const PictureArea&, const PictureArea&) = default;
};

class PagePicture {
  public:
    // The display shows `scanout` from now on. True when it is a new picture, which the page
    // has yet to draw; a scanout equal to the latest one changes nothing.
    bool show(const Scanout& scanout);

    // The latest scanout as 320 x 200 RGBA bytes, or nullptr when its pixels are those taken
    // last (the first take gives the whole picture).
    const std::uint8_t* takeRgba();

    // Where the bytes last taken differ from those taken before them.
    const PictureArea& changedArea() const { return changed_; }

  private:
    Scanout latest_{};
    bool waiting_ = false;
    std::optional<Scanout> taken_;                    // the scanout whose pixels rgba_ holds
    std::array<std::uint32_t, kScreenBytes> rgba_{};  // no pixel is ever transparent black
    PictureArea changed_{};
};

}  // namespace platform::web
