#include "platform/web/page_picture.h"

#include "platform/scanout_colours.h"

namespace platform::web {

const std::uint8_t* PagePicture::takeRgba() {
    if (!changed_)
        return nullptr;
    changed_ = false;
    auto* bytes = reinterpret_cast<std::uint8_t*>(rgba_.data());
    scanoutToPixels(latest_, bytes, kScreenWidth * sizeof(std::uint32_t));
    // 0xAARRGGBB words in little-endian memory are the bytes B, G, R, A; the canvas wants R, G,
    // B, A, so red and blue trade places.
    for (std::uint32_t& pixel : rgba_)
        pixel = (pixel & 0xff00ff00u) | (pixel >> 16 & 0xffu) | (pixel & 0xffu) << 16;
    return bytes;
}

}  // namespace platform::web
