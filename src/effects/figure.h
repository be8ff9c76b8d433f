// The wire-frame figure: the scene, the steps of each of its frames (turn, wave, draw), and
// below them the figure's points and the projection before it is rounded to pixels.
#pragma once

#include "core/state.h"
#include "machine/machine.h"

namespace effects {

void calc3d(core::State& state);
void dotheheilutus(core::State& state);
void drawcube(platform::FrameBuffer& screen, const core::State& state);
// Colours, set-up, fade-in (49 frames), hold until `i` reaches 800, fade-out (49 frames).
void figureScene(platform::Machine& machine, core::State& state);

// Points 0..18 (cube corners, then the wavy diagonal) and the waving directions of 9..17.
void loadFigure(core::State& state);

// Where point c lands relative to the screen centre (160, 100), in pixels, before rounding.
struct ScreenOffset {
    double x = 0.0;
    double y = 0.0;
};
ScreenOffset projectFigurePoint(const core::State& state, int c);

}  // namespace effects
