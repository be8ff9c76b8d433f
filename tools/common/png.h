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

// A PNG of 8-bit RGB pixels: `rgb` holds width x height pixels of three bytes, row by row from
// the top.
std::vector<std::uint8_t> encodeRgb(int width, int height, std::span<const std::uint8_t> rgb);

// A PNG of colour indices with their palette: `indices` holds width x height bytes, `palette`
// 256 entries of red, green and blue bytes (0..255).
std::vector<std::uint8_t> encodeIndexed(int width, int height,
                                        std::span<const std::uint8_t> indices,
                                        std::span<const std::uint8_t, 768> palette);

// Encodes as above and writes the PNG to `path`, replacing what is there: for a tool's own
// folder of previews. False when the file cannot be written.
bool writeRgb(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb);
bool writeIndexed(const std::string& path, int width, int height,
                  std::span<const std::uint8_t> indices,
                  std::span<const std::uint8_t, 768> palette);

}  // namespace png
