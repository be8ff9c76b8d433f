#include "assetgen/picture.h"

namespace assetgen {

Bytes drawPicture(const FaceLook& look) {
    Canvas canvas;
    drawTitle(canvas);
    drawHead(canvas, look);
    return canvas.resolve();
}

Bytes makePicture() {
    return drawPicture({});
}

}  // namespace assetgen
