// The main routine: start-up, screen set-up, hand-off, the show and the ending.
#pragma once

#include "intro/script.h"
#include "machine/machine.h"

namespace intro {

// Runs the whole program on `machine` and returns its exit code. `watcher` is told of every step
// of the show as it begins, and of the ending.
int runIntro(platform::Machine& machine, const StepWatcher& watcher = {});

}  // namespace intro
