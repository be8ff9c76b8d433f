// Colour banks and palette fades: the banks, one fade pass and the fade loop that the scenes'
// colour changes are made of.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"
#include "machine/machine.h"

namespace screen {

// Which fade target an entry moves towards: A (`apured`, `apugreen`, `apublue`) or
// B (`apured2`, `apugreen2`, `apublue2`).
enum class FadeTarget { A, B };

struct FadeEntry {
    std::uint8_t entry = 0;
    FadeTarget target = FadeTarget::A;
};

// The fade targets as colours.
core::Rgb targetA(const core::State& state);
core::Rgb targetB(const core::State& state);
void setTargetA(core::State& state, core::Rgb colour);
void setTargetB(core::State& state, core::Rgb colour);

// Derives banks 1..3 (entries 32..127) from bank 0 as darker, redder copies.
void makebanks(core::State& state);

// One fade pass: every listed component one unit towards its target; clears `eimuutoksia` if
// anything changed. The caller sets `eimuutoksia` before the pass.
void fadestep(core::State& state, std::span<const FadeEntry> entries);

// Repeats {eimuutoksia := true; fadestep; rasteri; setpalette} until a pass changes nothing.
void fadeLoop(platform::Machine& machine, core::State& state, std::span<const FadeEntry> entries);

}  // namespace screen
