// The sound libraries that SDL loads print their complaints (no card, no server) straight to
// standard error; the terminal is the intro's. This keeps them quiet.
#pragma once

namespace platform::live {

// Gives ALSA's library, when it is installed, an error handler that prints nothing. SDL loads
// the same library later and shares its handler. Call before the audio subsystem starts.
void quietSoundLibraries();

}  // namespace platform::live
