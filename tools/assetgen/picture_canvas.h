// The picture's canvas: every subsample holds an ink, and each pixel's colour index is chosen
// from the inks that cover it, through the palette's blend colours between those inks.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "assetgen/blocks.h"
#include "assetgen/draw.h"

namespace assetgen {

enum class Ink : std::uint8_t {
    Sky,          // 15, the background
    TitleLine,    // 27, the title's outlines and shadow (blends 16, 17 against the sky)
    Pink,         // 7, the title letters
    PinkShade,    // 8, the letters' shaded rims
    Line,         // 27, the head's outlines, ears, eyes, nose, mouth (blends 25, 26)
    White,        // 23, the face
    FaceShade,    // 2, shadow and sheen on the face and ears
    ShutWhite,    // 255, the white below the lid of the shut eye
    HatLight,     // 4
    HatMid,       // 5
    HatShade,     // 6
    HatDark,      // 3
    Tongue,       // 12
    TongueShade,  // 13
    TongueGloss,  // 7, the tongue's light rim
    Count
};

class Canvas {
  public:
    Canvas();

    void paint(const draw::Mask& mask, Ink ink);
    // Paints each subsample of the mask with the ink that `shade` gives for its centre (pixels).
    void paint(const draw::Mask& mask, const std::function<Ink(double x, double y)>& shade);

    // The 64,000 colour indices, row by row.
    Bytes resolve() const;

  private:
    std::uint8_t colourOf(int px, int py) const;

    std::vector<Ink> inks_;  // (kWidth * kSub) x (kHeight * kSub)
};

}  // namespace assetgen
