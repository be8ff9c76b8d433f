// The live machine: the intro in an SDL2 window with SDL2 sound, its dialog on the terminal,
// its files in the current directory, its time from the steady clock.
#pragma once

#include <functional>

#include "machine/machine.h"

namespace platform {

// Runs `intro` on the live machine and returns its exit code. The intro runs on a thread of its
// own (the machine's "CPU"); the calling thread, which must be the process's main thread, is the
// display: window events, rendering and presenting the latest scanout. No window exists until
// the intro asks for the graphics mode. Returns once the intro has returned and everything is
// torn down: window closed, sound stopped, terminal restored. An exception that leaves the intro
// is thrown again here, after the teardown.
//
// `presented`, when given, is called on the display thread right after each new picture has been
// presented: for measuring the display, never for changing it.
int runOnLiveMachine(const std::function<int(Machine&)>& intro,
                     const std::function<void()>& presented = {});

}  // namespace platform
