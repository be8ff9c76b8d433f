#include "machines/web/page_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/scanout_colours.h"

namespace platform::web {

bool PagePicture::show(const Scanout& scanout) {
    if (scanout.pixels == latest_.pixels && scanout.colours == latest_.colours)
        return false;
    latest_ = scanout;
    waiting_ = true;
    return true;
}

// Under the colours taken last, a row of the pixels taken last is skipped at once. Any other row
// is converted beside the one drawn last: an equal row is skipped, and in a differing one the
// first and last differing pixels widen the area.
const std::uint8_t* PagePicture::takeRgba() {
    if (!waiting_)
        return nullptr;
    waiting_ = false;
    const bool sameColours = taken_ && latest_.colours == taken_->colours;
    const auto levels = colourBytes<4>(latest_.colours);
    std::array<std::uint32_t, kColourCount> colours;
    std::memcpy(colours.data(), levels.data(), sizeof colours);

    int left = kScreenWidth, right = 0, top = kScreenHeight, bottom = 0;
    std::array<std::uint32_t, kScreenWidth> row;
    for (int y = 0; y < kScreenHeight; ++y) {
        const std::uint8_t* in = latest_.pixels.data() + y * kScreenWidth;
        if (sameColours &&
            std::memcmp(in, taken_->pixels.data() + y * kScreenWidth, kScreenWidth) == 0)
            continue;
        for (int x = 0; x < kScreenWidth; ++x)
            row[x] = colours[in[x]];
        std::uint32_t* drawn = rgba_.data() + y * kScreenWidth;
        if (std::memcmp(drawn, row.data(), sizeof row) == 0)
            continue;
        int first = 0;
        while (drawn[first] == row[first])
            ++first;
        int last = kScreenWidth - 1;
        while (drawn[last] == row[last])
            --last;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
        std::memcpy(drawn, row.data(), sizeof row);
    }
    taken_ = latest_;
    if (top == kScreenHeight)
        return nullptr;
    changed_ = {.left = left, .top = top, .width = right - left, .height = bottom - top};
    return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}

}  // namespace platform::web
