// The picture the page draws: the latest scanout, turned into the canvas's RGBA bytes only when
// the page asks for it and only when it changed since the last time.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace platform::web {

class PagePicture {
  public:
    // The display shows `scanout` from now on.
    void show(const Scanout& scanout) {
        latest_ = scanout;
        changed_ = true;
    }

    // The latest scanout as 320 x 200 RGBA bytes, or nullptr when it has not changed since the
    // last call.
    const std::uint8_t* takeRgba();

  private:
    Scanout latest_{};
    bool changed_ = false;
    std::array<std::uint32_t, kScreenBytes> rgba_{};
};

}  // namespace platform::web
