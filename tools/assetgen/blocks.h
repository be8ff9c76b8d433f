// The data blocks of the intro, each made from readable sources by one file of the generator.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

using Bytes = std::vector<std::uint8_t>;

Bytes makePicture();                      // picture.cpp: 64,000 bytes, row by row
Bytes makePalette();                      // palette.cpp: 768 bytes, red, green, blue 0..63
Bytes makeEyes(const Bytes& picture);     // sprites.cpp: 512 bytes, eclosed then eopen
Bytes makeTongues(const Bytes& picture);  // sprites.cpp: 2,376 bytes, kieli1..kieli3
Bytes makeFont();                         // font.cpp: 10,752 bytes, 42 glyphs
Bytes makeText();                         // text.cpp: 270 bytes, 15 lines of 18
Bytes makeModule();                       // song.cpp: 37,480 bytes, the music module

}  // namespace assetgen
