#include "preview.h"

namespace assetgen {

bool writePreviews(const std::string&, const Blocks&) {
    return true;
}

}  // namespace assetgen
