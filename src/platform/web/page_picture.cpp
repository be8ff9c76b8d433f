#include "platform/web/page_picture.h"

namespace platform::web {

bool PagePicture::show(const Scanout& scanout) {
    if (scanout.pixels == latest_.pixels && scanout.colours == latest_.colours)
        return false;
    latest_ = scanout;
    changed_ = true;
    return true;
}

const std::uint8_t* PagePicture::takeRgba() {
    if (!changed_)
        return nullptr;
    changed_ = false;
    scanoutToRgba(latest_, rgba_.data());
    return rgba_.data();
}

}  // namespace platform::web
