// SDL's subsystems are started and stopped from two threads (video on the display thread, audio
// on the intro's); SDL's own bookkeeping of them is not thread-safe, so both go through here.
#pragma once

#include <SDL.h>

#include <mutex>

namespace platform::live {

inline std::mutex& sdlSubsystemMutex() {
    static std::mutex mutex;
    return mutex;
}

// True when `subsystem` started.
inline bool startSdlSubsystem(Uint32 subsystem) {
    const std::lock_guard lock(sdlSubsystemMutex());
    return SDL_InitSubSystem(subsystem) == 0;
}

inline void stopSdlSubsystem(Uint32 subsystem) {
    const std::lock_guard lock(sdlSubsystemMutex());
    SDL_QuitSubSystem(subsystem);
}

}  // namespace platform::live
