// The grid dissolve that brings the greetings page into view.
#pragma once

#include "core/state.h"
#include "machine/machine.h"

namespace effects {

// A pause of 100 ms, then every 10 x 10 cell lowered by one in a random order, shown building up
// over a few frames.
void dissolvegrid(platform::Machine& machine, core::State& state);

}  // namespace effects
