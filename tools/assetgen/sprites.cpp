#include "blocks.h"

namespace assetgen {

Bytes makeEyes(const Bytes&) {
    return Bytes(512, 0);
}
Bytes makeTongues(const Bytes&) {
    return Bytes(2376, 0);
}

}  // namespace assetgen
