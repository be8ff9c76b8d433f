// SDL and the sound libraries it loads print their complaints and notices (no card, no server,
// "You are using the SDL disk i/o audio driver!") straight to standard error; the terminal is
// the intro's. This keeps them quiet.
#pragma once

namespace platform::live {

// Sends SDL's own log lines nowhere; gives ALSA's library, when it is installed, an error
// handler that prints nothing (SDL loads the same library later and shares its handler); and
// sets PipeWire's log level to none unless the user set one (PIPEWIRE_DEBUG). Call before any
// other thread starts, since it changes the environment.
void quietSoundLibraries();

}  // namespace platform::live
