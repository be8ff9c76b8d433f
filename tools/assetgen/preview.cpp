// Previews of the picture and the sprites: the picture enlarged (also to a 4:3 screen), each
// sprite enlarged, the picture with each sprite pasted in place and a close-up of the head.
#include "assetgen/preview.h"

#include <array>
#include <string>

#include "assetgen/picture.h"
#include "common/png.h"

namespace assetgen {
namespace {

// An image of colour indices.
struct Indexed {
    int width, height;
    Bytes pixels;
};

// An index image in its palette (0..63 a component), scaled to outWidth x outHeight by nearest
// pixel.
bool writeScaled(const std::string& path, const Indexed& image, const Bytes& palette, int outWidth,
                 int outHeight) {
    std::array<std::uint8_t, 768> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = static_cast<std::uint8_t>(palette[i] << 2 | palette[i] >> 4);
    Bytes indices;
    indices.reserve(std::size_t(outWidth) * outHeight);
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            const int sx = x * image.width / outWidth, sy = y * image.height / outHeight;
            indices.push_back(image.pixels[sy * image.width + sx]);
        }
    return png::writeIndexed(path, outWidth, outHeight, indices, levels);
}

bool writeEnlarged(const std::string& path, const Indexed& image, const Bytes& palette, int by) {
    return writeScaled(path, image, palette, image.width * by, image.height * by);
}

Indexed eyeImage(const Bytes& silmat, int offset) {
    Indexed eye{kEyeSize, kEyeSize, Bytes(kEyeSize * kEyeSize)};
    for (int i = 0; i < kEyeSize * kEyeSize; ++i)
        eye.pixels[i] = silmat[offset + 255 - i];
    return eye;
}

Indexed tongueImage(const Bytes& kielet, int frame) {
    const auto begin = kielet.begin() + (frame - 1) * kMouthWidth * kMouthHeight;
    return {kMouthWidth, kMouthHeight, Bytes(begin, begin + kMouthWidth * kMouthHeight)};
}

Indexed pasted(const Indexed& picture, const Indexed& sprite, int left, int top) {
    Indexed out = picture;
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x)
            out.pixels[(top + y) * out.width + left + x] = sprite.pixels[y * sprite.width + x];
    return out;
}

Indexed cropped(const Indexed& image, int left, int top, int width, int height) {
    Indexed out{width, height, {}};
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            out.pixels.push_back(image.pixels[y * image.width + x]);
    return out;
}

}  // namespace

bool writePreviews(const std::string& dir, const Blocks& blocks) {
    const Bytes palette(blocks.graffat.begin() + 64000, blocks.graffat.end());
    const Indexed picture{320, 200, Bytes(blocks.graffat.begin(), blocks.graffat.begin() + 64000)};
    const Indexed eyes[] = {eyeImage(blocks.silmat, 0), eyeImage(blocks.silmat, 256)};
    const char* eyeNames[] = {"eclosed", "eopen"};
    bool ok = writeEnlarged(dir + "/picture.png", picture, palette, 4) &&
              writeScaled(dir + "/picture_4x3.png", picture, palette, 1280, 960) &&
              writeEnlarged(dir + "/head.png", cropped(picture, 80, 78, 152, 122), palette, 6);
    for (int e = 0; e < 2; ++e)
        ok = ok && writeEnlarged(dir + "/" + eyeNames[e] + ".png", eyes[e], palette, 16) &&
             writeEnlarged(dir + "/picture_" + eyeNames[e] + ".png",
                           pasted(picture, eyes[e], kEyeLeft, kEyeTop), palette, 4);
    for (int frame = 1; frame <= 3; ++frame) {
        const Indexed tongue = tongueImage(blocks.kielet, frame);
        const std::string name = "kieli" + std::to_string(frame);
        const Indexed face = pasted(picture, tongue, kMouthLeft, kMouthTop);
        ok = ok && writeEnlarged(dir + "/" + name + ".png", tongue, palette, 16) &&
             writeEnlarged(dir + "/picture_" + name + ".png", face, palette, 4) &&
             writeEnlarged(dir + "/head_" + name + ".png", cropped(face, 136, 128, 64, 72), palette,
                           8);
    }
    return ok && writeTextPreviews(dir, blocks);
}

}  // namespace assetgen
