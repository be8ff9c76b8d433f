#include "blocks.h"

namespace assetgen {

Bytes makePicture() {
    return Bytes(64000, 0);
}

}  // namespace assetgen
