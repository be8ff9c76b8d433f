#include "blocks.h"

namespace assetgen {

Bytes makePalette() {
    return Bytes(768, 0);
}

}  // namespace assetgen
