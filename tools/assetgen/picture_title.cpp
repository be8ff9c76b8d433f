// The title band: the group's name in big slanted pink letters with black outlines, a black
// drop shadow and shaded lower-right rims.
#include <string_view>

#include "assetgen/picture.h"

namespace assetgen {
namespace {

using draw::bar;
using draw::Contour;
using draw::Mask;
using draw::Point;
using draw::roundedBox;

constexpr double kTop = 15;       // the letters' top row
constexpr double kHeight = 56;    // cap height
constexpr double kStem = 15;      // upright strokes
constexpr double kGap = 5;        // between letters
constexpr double kSlant = 0.1;    // columns leaned right per row up
constexpr double kOutline = 2.5;  // black line around the letters
constexpr double kShadow = 3;     // drop shadow offset, right and down
constexpr double kRim = 3;        // shaded rim on the lower right
constexpr std::string_view kName = "KOMBIX";

// A letter in its own frame: x from 0 to width, y from 0 (top) to kHeight.
struct Glyph {
    double width;
    std::vector<Contour> ink;
    std::vector<Contour> holes;
};

Glyph glyph(char letter) {
    constexpr double H = kHeight, S = kStem;
    switch (letter) {
        case 'K':
            return {48,
                    {{{0, 0},
                      {S, 0},
                      {S, 20},
                      {30, 0},
                      {47, 0},
                      {28, 26},
                      {48, H},
                      {31, H},
                      {19, 37},
                      {S, 42},
                      {S, H},
                      {0, H}}},
                    {}};
        case 'O':
            return {48, {roundedBox(0, 0, 48, H, 18)}, {roundedBox(S, 12, 48 - S, H - 12, 5)}};
        case 'M':
            return {58,
                    {{{0, 0},
                      {17, 0},
                      {29, 24},
                      {41, 0},
                      {58, 0},
                      {58, H},
                      {43, H},
                      {43, 24},
                      {33, 44},
                      {25, 44},
                      {S, 24},
                      {S, H},
                      {0, H}}},
                    {}};
        case 'B':
            return {
                46,
                {roundedBox(0, 0, 43, 29, {0, 13, 9, 0}), roundedBox(0, 25, 46, H, {0, 12, 15, 0})},
                {roundedBox(S, 9, 31, 22, 3), roundedBox(S, 33, 33, H - 9, 3)}};
        case 'I':
            return {17, {roundedBox(0, 0, 17, H, 0)}, {}};
        case 'X':
            return {50, {bar({5, -4}, {45, H + 4}, 16), bar({45, -4}, {5, H + 4}, 16)}, {}};
    }
    return {0, {}, {}};
}

// The glyph's contours moved to (left, kTop) and leaned right.
std::vector<Contour> placed(const std::vector<Contour>& contours, double left) {
    std::vector<Contour> out;
    for (const Contour& contour : contours) {
        Contour moved;
        for (Point p : contour)
            moved.push_back({left + p.x + (kHeight - p.y) * kSlant, kTop + p.y});
        out.push_back(moved);
    }
    return out;
}

Mask letterMask(const Glyph& g, double left) {
    const Contour frame{{0, 0}, {g.width, 0}, {g.width, kHeight}, {0, kHeight}};
    Mask shape = Mask::filled(placed(g.ink, left)) & Mask::filled(placed({frame}, left));
    if (!g.holes.empty())
        shape = shape - Mask::filled(placed(g.holes, left));
    return shape;
}

Mask nameMask() {
    double total = -kGap;
    for (char c : kName)
        total += glyph(c).width + kGap;
    // Centred on the 310 columns from 4 to 313, counting the lean, outline and shadow.
    double left = 4 + kOutline + (310 - (total + kHeight * kSlant + 2 * kOutline + kShadow)) / 2;
    Mask name;
    for (char c : kName) {
        const Glyph g = glyph(c);
        name = name | letterMask(g, left);
        left += g.width + kGap;
    }
    return name;
}

}  // namespace

void drawTitle(Canvas& canvas) {
    const Mask letters = nameMask();
    const Mask outlined = letters.grown(kOutline);
    canvas.paint(outlined.moved(kShadow, kShadow), Ink::TitleLine);
    canvas.paint(outlined, Ink::TitleLine);
    canvas.paint(letters, Ink::Pink);
    canvas.paint(letters - letters.moved(-kRim, -kRim), Ink::PinkShade);
}

}  // namespace assetgen
