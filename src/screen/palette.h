// Colour banks and palette fades: every change of the colour table between the scenes.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"
#include "platform/machine.h"

namespace screen {

// Which fade target an entry moves towards: A (`apured`, `apugreen`, `apublue`) or
// B (`apured2`, `apugreen2`, `apublue2`).
enum class FadeTarget { A, B };

struct FadeEntry {
    std::uint8_t entry = 0;
    FadeTarget target = FadeTarget::A;
};

// Derives banks 1..3 (entries 32..127) from bank 0 as darker, redder copies.
void makebanks(core::State& state);

// One fade pass: every listed component one unit towards its target; clears `eimuutoksia` if
// anything changed. The caller sets `eimuutoksia` before the pass.
void fadestep(core::State& state, std::span<const FadeEntry> entries);

// Repeats {eimuutoksia := true; fadestep; rasteri; setpalette} until a pass changes nothing.
void fadeLoop(platform::Machine& machine, core::State& state, std::span<const FadeEntry> entries);

// The uses, in the order of the show.
void bankBuild(platform::Machine& machine, core::State& state);         // 1: banks, retrace, upload
void fadeToBackground(platform::Machine& machine, core::State& state);  // 2: 64 passes
void creditsSetup(platform::Machine& machine, core::State& state);      // 3: colour 1 screen, 2, 15
void coverAndRebuild(platform::Machine& machine,
                     core::State& state);  // 4: picture in bank 1, face moved
void greetingColours(platform::Machine& machine, core::State& state);  // 5: page colours, targets
void greetingFade(platform::Machine& machine,
                  core::State& state);  // 6: entries 9 and 13, 19 passes
void figureColours(platform::Machine& machine, core::State& state);  // 7: lines as background
// 8 and 9, one pass in each frame of the figure's fades, after the frame's drawing:
// `eimuutoksia` := true, entry 15 one step towards A and 14 towards B, upload without a wait.
// The fade is done after the first pass that leaves `eimuutoksia` true.
void figureFadePass(platform::Machine& machine, core::State& state);
void figureFadeOutTargets(core::State& state);  // 9: both targets := entry 8

}  // namespace screen
