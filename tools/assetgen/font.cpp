#include "blocks.h"

namespace assetgen {

Bytes makeFont() {
    return Bytes(10752, 0);
}

}  // namespace assetgen
