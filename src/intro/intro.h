// The main routine: start-up, screen set-up, hand-off, the show and the ending.
#pragma once

#include "platform/machine.h"

namespace intro {

// Runs the whole program on `machine` and returns its exit code.
int runIntro(platform::Machine& machine);

}  // namespace intro
