// The show: one fixed script of 36 steps from the hand-off to the ending.
#pragma once

#include <functional>

#include "core/state.h"
#include "music/player.h"
#include "platform/machine.h"

namespace intro {

// Told the number of each step as it begins (1..35, and 36 when the script is done), with the
// state and the song's position at that moment; for watching the show, never for changing it.
using StepWatcher = std::function<void(int step, const core::State& state, music::Position song)>;

// Runs steps 1 to 35; step 36, the ending, belongs to the main routine.
void script(platform::Machine& machine, core::State& state, music::Player& player,
            const StepWatcher& watcher = {});

}  // namespace intro
