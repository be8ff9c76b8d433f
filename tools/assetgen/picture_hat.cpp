// The wide-brimmed hat: a creased crown with a black band on a brim that curls up at both ends,
// lit from the upper left. Its upper edges are outlined in its own dark brown, its lower edges
// in black like the head.

#include "assetgen/picture_parts.h"

namespace assetgen {
namespace {

using draw::Contour;
using draw::ellipse;
using draw::Mask;
using draw::Path;

constexpr double kLine = 2.2;     // the black line under the brim
constexpr double kOwnLine = 1.4;  // the dark brown line round the top
constexpr double kCrownMiddle = 157, kCrownHalfWidth = 36;

Contour crownOutline() {
    return Path({122, 124})
        .curve({121, 112}, {121, 101}, {124, 94})
        .curve({126, 88}, {131, 84}, {139, 83.5})
        .curve({147, 83}, {152, 87.5}, {158, 87.5})
        .curve({164, 87.5}, {170, 83}, {178, 83.5})
        .curve({186, 84}, {190, 89}, {191, 96})
        .curve({192, 104}, {193, 113}, {193, 124})
        .points();
}

Contour brimOutline() {
    return Path({88.5, 115})
        .curve({101, 122}, {126, 124.5}, {156, 124.5})
        .curve({186, 124.5}, {211, 121}, {223.5, 109})
        .curve({221, 121}, {206, 130.5}, {182, 131.5})
        .curve({150, 132.5}, {114, 134}, {98, 128.5})
        .curve({92, 126}, {89, 121}, {88.5, 115})
        .points();
}

// A 4 x 4 ordered-dither threshold in (0, 1) for the pixel holding (x, y).
double ditherAt(double x, double y) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int px = static_cast<int>(x) & 3, py = static_cast<int>(y) & 3;
    return (kBayer[py][px] + 0.5) / 16;
}

// The hat's four browns by a brightness from 0 (dark) to 1 (light), dithered where they meet.
Ink brown(double brightness, double x, double y) {
    const double level = brightness * 4 + (ditherAt(x, y) - 0.5) * 0.25;
    return level >= 3   ? Ink::HatLight
           : level >= 2 ? Ink::HatMid
           : level >= 1 ? Ink::HatShade
                        : Ink::HatDark;
}

// The crown as a lit cylinder, a little brighter towards its top.
Ink crownShade(double x, double y) {
    const double across = (x - kCrownMiddle) / kCrownHalfWidth;
    return brown(0.52 - 0.5 * across + 0.004 * (110 - y), x, y);
}

Ink brimShade(double x, double y) {
    const double fold = 125.8 - 0.0009 * (x - 156) * (x - 156) * (x > 156 ? 1.6 : 0.6);
    if (y > fold + 1.8)
        return brown(0.15 + 0.2 * (x - 150) / 70, x, y);
    return brown(0.8 - 0.55 * (x - 100) / 120, x, y);
}

// Below this line the hat's outline is black, above it dark brown.
Mask belowBrimMiddle() {
    return Mask::filled(Path({80, 116})
                            .curve({100, 125}, {130, 128}, {156, 128})
                            .curve({185, 128}, {215, 124}, {232, 106})
                            .line({232, 140})
                            .line({80, 140})
                            .points());
}

Mask hatBand(const Mask& crown) {
    const double middle = kCrownMiddle, half = kCrownHalfWidth + 2;
    return crown & Mask::filled(Path({middle - half, 114})
                                    .curve({middle - half / 2, 117}, {middle + half / 2, 117},
                                           {middle + half, 114})
                                    .line({middle + half, 126})
                                    .line({middle - half, 126})
                                    .points());
}

}  // namespace

Mask brimShape() {
    return Mask::filled(brimOutline());
}

void drawHat(Canvas& canvas) {
    const Mask crown = Mask::filled(crownOutline());
    const Mask brim = brimShape();
    const Mask hat = crown | brim;
    // Where the light falls on the crown's shoulder, the crown meets the sky without a line.
    const Mask lit = Mask::filled(ellipse({129, 88}, 8, 7));
    canvas.paint(hat.grown(kOwnLine) - lit, Ink::HatDark);
    canvas.paint(hat.grown(kLine) & belowBrimMiddle(), Ink::Line);
    canvas.paint(crown, crownShade);
    canvas.paint(hatBand(crown), Ink::Line);
    const Contour crease = Path({158, 88.5}).curve({156, 92}, {154, 95}, {151, 99}).points();
    canvas.paint(Mask::stroked(crease, [](double t) { return 1.6 - 1.2 * t; }), Ink::HatDark);
    canvas.paint(brim, brimShade);
}

}  // namespace assetgen
