// PNG images encoded in memory by libspng (deflate-compressed), for the tools' pictures: the
// asset previews, the capture's stills and contact sheet. The caller writes the bytes where it
// wants them, so each tool keeps its own rules for creating files.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace png {

// An image that libspng refused to encode; its text says why.
struct EncodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How hard deflate works: zlib's levels 6 (the smallest files for the time) and 4 (about 40 %
// less time for files about 18 % larger, for pictures made by the thousand).
enum class Effort { Small = 6, Fast = 4 };

// A PNG of 8-bit RGB pixels: `rgb` holds width x height pixels of three bytes, row by row from
// the top.
std::vector<std::uint8_t> encodeRgb(int width, int height, std::span<const std::uint8_t> rgb);

// A PNG of colour indices with their palette: `indices` holds width x height bytes, `palette`
// 256 entries of red, green and blue bytes (0..255).
std::vector<std::uint8_t> encodeIndexed(int width, int height,
                                        std::span<const std::uint8_t> indices,
                                        std::span<const std::uint8_t, 768> palette,
                                        Effort effort = Effort::Small);

// Encodes as above and writes the PNG to `path`, replacing what is there: for a tool's own
// folder of previews. False when the file cannot be written.
bool writeRgb(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb);
bool writeIndexed(const std::string& path, int width, int height,
                  std::span<const std::uint8_t> indices,
                  std::span<const std::uint8_t, 768> palette);

}  // namespace png
