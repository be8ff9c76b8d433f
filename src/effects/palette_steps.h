// The scenes' own changes of the colour table, in the order of the show.
#pragma once

#include "core/state.h"
#include "machine/machine.h"

namespace effects {

void bankBuild(platform::Machine& machine, core::State& state);  // the banks, a retrace, upload

void fadeToBackground(platform::Machine& machine, core::State& state);  // 64 passes
void creditsSetup(platform::Machine& machine, core::State& state);      // colour 1 screen, 2, 15
void coverAndRebuild(platform::Machine& machine,
                     core::State& state);  // picture in bank 1, face moved
void greetingColours(platform::Machine& machine, core::State& state);  // page colours, targets
void greetingFade(platform::Machine& machine,
                  core::State& state);                               // entries 9 and 13, 19 passes
void figureColours(platform::Machine& machine, core::State& state);  // lines as background
// One pass in each frame of the figure's fades, after the frame's drawing: `eimuutoksia` :=
// true, entry 15 one step towards A and 14 towards B, upload without a wait. The fade is done
// after the first pass that leaves `eimuutoksia` true.
void figureFadePass(platform::Machine& machine, core::State& state);
void figureFadeOutTargets(core::State& state);  // both targets := entry 8

}  // namespace effects
