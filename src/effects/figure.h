// Pieces of the wire-frame figure below the scene's entry points: the figure's points and the
// projection before it is rounded to pixels.
#pragma once

#include "core/state.h"

namespace effects {

// Points 0..18 (cube corners, then the wavy diagonal) and the waving directions of 9..17.
void loadFigure(core::State& state);

// Where point c lands relative to the screen centre (160, 100), in pixels, before rounding.
struct ScreenOffset {
    double x = 0.0;
    double y = 0.0;
};
ScreenOffset projectFigurePoint(const core::State& state, int c);

}  // namespace effects
