// The rotating dot object: the 26 points of the M turning in space.
#pragma once

#include "core/state.h"
#include "machine/machine.h"

namespace effects {

void loadDotObject(core::State& state);                          // the 26 points of the M
void dotObject(platform::Machine& machine, core::State& state);  // 172 + 400 + 299 frames
void whitenDotColour(core::State& state);  // entry 15 := (63, 63, 63), in memory only

}  // namespace effects
