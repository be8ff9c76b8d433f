// Where the show writes each line of the text table: the writer's fifteen uses.
#pragma once

#include "core/state.h"
#include "machine/machine.h"

namespace intro {

// Lines `first`..`last` (1..15), each at its own place, in its colour and mode.
void writeLines(platform::Machine& machine, core::State& state, int first, int last);

}  // namespace intro
