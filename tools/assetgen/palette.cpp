// The picture's palette: 256 colours of red, green, blue, each 0..63.
//
// Entries 0..31 are the picture's own colours. Entries 32..255 are black apart from a few pure
// colours scattered over the upper banks, and white at 255 (the closed eye's white).
#include <array>
#include <initializer_list>

#include "assetgen/blocks.h"

namespace assetgen {
namespace {

struct Rgb {
    std::uint8_t red, green, blue;
};

constexpr std::array<Rgb, 32> kPictureColours{{
    {0, 0, 0},     // 0: unused
    {20, 20, 20},  // 1: grey between the face's white and its black lines
    {41, 41, 41},  // 2: lighter grey, as 1
    {23, 16, 8},   // 3: hat, dark brown
    {43, 33, 17},  // 4: hat, light brown
    {36, 27, 13},  // 5: hat, between 4 and 3
    {29, 21, 11},  // 6: hat, between 5 and 3
    {52, 24, 31},  // 7: title letters, pink
    {34, 15, 20},  // 8: between pink and black
    {16, 7, 9},    // 9: darker, as 8
    {7, 4, 2},     // 10: between the hat's dark brown and black
    {15, 10, 5},   // 11: lighter, as 10
    {46, 0, 0},    // 12: tongue
    {30, 0, 0},    // 13: tongue, shaded
    {14, 0, 0},    // 14: tongue, deep
    {0, 40, 43},   // 15: background, cyan
    {0, 26, 28},   // 16: between the background and the title's black lines
    {0, 12, 13},   // 17: darker, as 16
    {21, 29, 6},   // 18: between the hat and the background
    {3, 36, 11},   // 19: between the hat and the background
    {29, 43, 11},  // 20: between the hat and the background
    {5, 43, 14},   // 21: between the hat and the background
    {4, 39, 12},   // 22: unused
    {63, 63, 63},  // 23: face, white
    {5, 43, 14},   // 24: unused
    {0, 26, 28},   // 25: between the background and the head's black lines
    {0, 12, 13},   // 26: darker, as 25
    {0, 0, 0},     // 27: black lines, ears, eyes, nose
    {0, 0, 0},    {0, 0, 0}, {0, 0, 0}, {0, 0, 0},  // 28..31: unused
}};

struct Scattered {
    Rgb colour;
    std::initializer_list<int> entries;
};

// The upper entries that are not black. Ranges are written out entry by entry.
const Scattered kScattered[] = {
    {{0, 0, 63}, {41, 73, 105, 121, 153, 169, 177, 181, 185, 217, 233, 249}},
    {{0, 12, 50}, {42, 106, 154, 218, 250}},
    {{0, 12, 51}, {74}},
    {{0, 38, 38}, {43, 59, 75, 76, 107, 123, 155, 187, 251}},
    {{0, 50, 25}, {44, 108, 156, 188, 220, 236, 252}},
    {{0, 63, 0}, {45, 77, 109, 125, 157, 173, 189, 211, 221, 253}},
    {{0, 4, 0}, {141}},
    {{63, 0, 0}, {49,  50,  51,  67,  68,  69,  70,  81,  82,  83,  113, 114, 115, 116, 117, 118,
                  129, 134, 145, 146, 147, 148, 149, 150, 208, 214, 225, 229, 242, 243, 244}},
    {{63, 63, 63}, {255}},
};

void put(Bytes& palette, int entry, Rgb colour) {
    palette[3 * entry] = colour.red;
    palette[3 * entry + 1] = colour.green;
    palette[3 * entry + 2] = colour.blue;
}

}  // namespace

Bytes makePalette() {
    Bytes palette(768, 0);
    for (int entry = 0; entry < 32; ++entry)
        put(palette, entry, kPictureColours[entry]);
    for (const Scattered& group : kScattered)
        for (int entry : group.entries)
            put(palette, entry, group.colour);
    return palette;
}

}  // namespace assetgen
