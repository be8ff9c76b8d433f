// The pieces of the head, drawn in this order by drawHead: face, ears, eyes, nose, mouth, hat.
#pragma once

#include "assetgen/draw.h"
#include "assetgen/picture_canvas.h"

namespace assetgen {

// The face's white shape, without its outline.
draw::Mask faceShape();
// The hat's brim, without its outline (picture_hat.cpp).
draw::Mask brimShape();

void drawMouth(Canvas& canvas, int tongue);  // picture_mouth.cpp
void drawHat(Canvas& canvas);                // picture_hat.cpp

}  // namespace assetgen
