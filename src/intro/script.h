// The show: one fixed script of named steps from the hand-off to the ending.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "core/state.h"
#include "intro/waits.h"
#include "machine/machine.h"
#include "music/player.h"

namespace intro {

// What a step works with.
struct Show {
    platform::Machine& machine;
    core::State& state;
    PositionQuery position;
};

// How a step takes its time: a pause of `delay_ms`, then `frames` retraces; or, with `music`,
// until a row of the song, however long that takes. A step of neither takes no time at all.
struct Pace {
    int frames = 0;
    int delay_ms = 0;
    bool music = false;
};

// One action of the show, under the name the watcher reports.
struct Step {
    std::string_view name;
    Pace pace;
    void (*run)(Show&) = nullptr;
};

// The steps in the order of the show.
std::span<const Step> steps();
// The step of that name; std::out_of_range when there is none.
const Step& step(std::string_view name);
// Reported to the watcher when the last step is done; the ending belongs to the main routine.
inline constexpr Step kEnding{"ending", {}, nullptr};

// Told of each step as it begins, and of kEnding, with the state and the song's position at that
// moment; for watching the show, never for changing it.
using StepWatcher =
    std::function<void(const Step& step, const core::State& state, music::Position song)>;

// Runs the steps one after another.
void script(platform::Machine& machine, core::State& state, music::Player& player,
            const StepWatcher& watcher = {});

}  // namespace intro
