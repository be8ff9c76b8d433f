// The eye and tongue sprites, cut from drawings of the picture with the face changed.
#include "assetgen/picture.h"

namespace assetgen {
namespace {

constexpr int kPictureWidth = 320;

std::uint8_t pixel(const Bytes& picture, int x, int y) {
    return picture[y * kPictureWidth + x];
}

// The eye square, stored from its bottom-right pixel backwards: (x, y) is byte 255 - (16y + x).
Bytes eyeSprite(const Bytes& picture) {
    Bytes sprite(kEyeSize * kEyeSize);
    for (int y = 0; y < kEyeSize; ++y)
        for (int x = 0; x < kEyeSize; ++x)
            sprite[255 - (kEyeSize * y + x)] = pixel(picture, kEyeLeft + x, kEyeTop + y);
    return sprite;
}

// The mouth area, row by row from its top-left pixel.
Bytes mouthSprite(const Bytes& picture) {
    Bytes sprite;
    for (int y = 0; y < kMouthHeight; ++y)
        for (int x = 0; x < kMouthWidth; ++x)
            sprite.push_back(pixel(picture, kMouthLeft + x, kMouthTop + y));
    return sprite;
}

}  // namespace

Bytes makeEyes(const Bytes& picture) {
    Bytes block = eyeSprite(drawPicture({.eyeShut = true}));
    const Bytes open = eyeSprite(picture);
    block.insert(block.end(), open.begin(), open.end());
    return block;
}

Bytes makeTongues(const Bytes& picture) {
    Bytes block = mouthSprite(picture);
    for (int frame : {2, 3}) {
        const Bytes out = mouthSprite(drawPicture({.tongue = frame}));
        block.insert(block.end(), out.begin(), out.end());
    }
    return block;
}

}  // namespace assetgen
