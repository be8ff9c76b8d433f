#include "preview.h"

namespace assetgen {

bool writePreviews(const std::string& dir, const Blocks& blocks) {
    return writeTextPreviews(dir, blocks);
}

}  // namespace assetgen
