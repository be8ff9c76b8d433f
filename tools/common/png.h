// Writes 8-bit RGB images as PNG files, uncompressed (stored deflate blocks), with no library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png {

// `rgb` holds width * height pixels of three bytes, row by row from the top. Returns false when
// the file cannot be written.
bool writeRgb(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace png
