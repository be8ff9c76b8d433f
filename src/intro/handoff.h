// The music hand-off after the start-up dialog, and the ending after the last scene.
#pragma once

#include "core/state.h"
#include "intro/dialog.h"
#include "machine/machine.h"
#include "music/player.h"

namespace intro {

// Loads the module file into the player (the card's port from the environment when the viewer
// has a card, else the chosen port), then empties the file to the single byte 01h through the
// handle that wrote it (never by its name again, which may name another file by now), closes it
// (the handle becomes -1) and deletes it; a failed deletion is not reported. A failed emptying,
// write or close ends the program with the run-time error exit. Runs before the window and the
// sound device are opened, so that the file's life is over before any library that could end
// the process is reached; the player's start() then starts the music.
void handOff(platform::Machine& machine, const core::State& state, music::Player& player,
             ModuleFileOpen& moduleFile);

// Stops the music, returns to text mode and prints the farewell.
void ending(platform::Machine& machine, music::Player& player);

}  // namespace intro
