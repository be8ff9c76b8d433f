#include "blocks.h"

namespace assetgen {

Bytes makeModule() {
    return Bytes(37480, 0);
}

}  // namespace assetgen
