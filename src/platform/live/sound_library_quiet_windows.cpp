// Windows: SDL's audio drivers there (WASAPI, DirectSound, winmm) print nothing of their own.
#include "platform/live/sound_library_quiet.h"

namespace platform::live {

void quietSoundLibraries() {}

}  // namespace platform::live
