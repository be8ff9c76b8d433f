// The screen wipes: transitions between the scenes, one step per frame, each frame one retrace
// wait followed directly by its pixel work.
#pragma once

#include "core/state.h"
#include "platform/machine.h"

namespace effects {

void wipe1EdgeIn(platform::Machine& machine, core::State& state);        // 160 frames, +32
void wipe2Squash(platform::Machine& machine, core::State& state);        // 200 frames
void wipe3CrossSweep(platform::Machine& machine, core::State& state);    // 1 + 400 frames
void wipe4CornerReturn(platform::Machine& machine, core::State& state);  // 200 frames, -32
void wipe5CentreOut(platform::Machine& machine, core::State& state);     // 160 frames, -32
// Retrace, upload of the colour table, then the wave levels `ylarivi` and `alarivi`.
void computeWaveLevels(platform::Machine& machine, core::State& state);     // 1 frame
void wipe6WavyCurtains(platform::Machine& machine, core::State& state);     // 120 frames
void wipe7WavyOpening(platform::Machine& machine, core::State& state);      // 70 frames
void wipe8WavyClosing(platform::Machine& machine, core::State& state);      // 75 frames
void wipe9PushDownBar(platform::Machine& machine, core::State& state);      // 160 frames
void wipe10ThreeBandClear(platform::Machine& machine, core::State& state);  // 160 frames

}  // namespace effects
