// The data blocks of the intro, each made from readable sources by one file of the generator.
// Their sizes are stated once, in src/core/assets.h; the generator's test holds the made blocks
// to them.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

Bytes makePicture();                      // picture.cpp: 320 x 200, row by row
Bytes makePalette();                      // palette.cpp: 256 x red, green, blue 0..63
Bytes makeEyes(const Bytes& picture);     // sprites.cpp: eclosed then eopen
Bytes makeTongues(const Bytes& picture);  // sprites.cpp: kieli1..kieli3
Bytes makeFont();                         // font.cpp: 42 glyphs
Bytes makeText();                         // text.cpp: 15 lines of 18
Bytes makeModule();                       // song.cpp: the music module

}  // namespace assetgen
