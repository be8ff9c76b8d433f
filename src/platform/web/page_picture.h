// The picture the page draws: the latest scanout, turned into the canvas's RGBA bytes only when
// the page asks for it and only when it differs from the picture drawn last.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "platform/scanout_colours.h"

namespace platform::web {

class PagePicture {
  public:
    // The display shows `scanout` from now on. True when it is a new picture, which the page
    // has yet to draw; a scanout equal to the latest one changes nothing.
    bool show(const Scanout& scanout);

    // The latest scanout as 320 x 200 RGBA bytes, or nullptr when it has not changed since the
    // last call.
    const std::uint8_t* takeRgba();

  private:
    Scanout latest_{};
    bool changed_ = false;
    std::array<std::uint8_t, kRgbaFrameBytes> rgba_{};
};

}  // namespace platform::web
