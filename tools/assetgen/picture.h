// The picture: a title band and a cartoon head under a wide-brimmed hat, drawn by code. The
// eye and tongue sprites are cut from drawings of the same picture with the face changed.
#pragma once

#include "assetgen/blocks.h"
#include "assetgen/picture_canvas.h"

namespace assetgen {

// How the face looks in one drawing of the picture.
struct FaceLook {
    bool eyeShut = false;  // the left eye on screen with its lid down
    int tongue = 1;        // 1: mouth at rest, 2: tongue out, 3: tongue further out
};

// Where the sprites lie in the picture.
constexpr int kEyeLeft = 172, kEyeTop = 136, kEyeSize = 16;
constexpr int kMouthLeft = 148, kMouthTop = 175, kMouthWidth = 36, kMouthHeight = 22;

Bytes drawPicture(const FaceLook& look);

void drawTitle(Canvas& canvas);                       // picture_title.cpp
void drawHead(Canvas& canvas, const FaceLook& look);  // picture_head.cpp

}  // namespace assetgen
