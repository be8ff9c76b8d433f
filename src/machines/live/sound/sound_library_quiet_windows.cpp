// Windows: SDL's own log lines go nowhere (SDL writes them to the console it is started from);
// its audio drivers there (WASAPI, DirectSound, winmm) print nothing of their own.
#include <SDL.h>

#include "machines/live/sound/sound_library_quiet.h"

namespace platform::live {

void quietSoundLibraries() {
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

}  // namespace platform::live
