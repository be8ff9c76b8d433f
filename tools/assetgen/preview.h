// PNG previews of the data blocks, for looking at what the generator makes.
#pragma once

#include <string>

#include "assetgen/blocks.h"

namespace assetgen {

struct Blocks {
    Bytes graffat, fontti, silmat, kielet, piisi, tekstit;
};

// Writes the previews into `dir`; false when a file cannot be written.
bool writePreviews(const std::string& dir, const Blocks& blocks);

// The font sheet and the 15 text lines drawn with the font (preview_text.cpp); called by
// writePreviews.
bool writeTextPreviews(const std::string& dir, const Blocks& blocks);

}  // namespace assetgen
