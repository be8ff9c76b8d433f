#include "preview.h"

namespace assetgen {

bool writeTextPreviews(const std::string&, const Blocks&) { return true; }

}  // namespace assetgen
