#include "blocks.h"

namespace assetgen {

Bytes makeText() {
    return Bytes(270, 0);
}

}  // namespace assetgen
