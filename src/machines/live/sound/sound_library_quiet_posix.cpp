#include "machines/live/sound/sound_library_quiet.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace platform::live {
namespace {

// The shape of ALSA's error handler (snd_lib_error_handler_t).
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    // Kept loaded for the life of the process, so the handler stays in place.
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr)
        return;
    const auto setHandler =
        reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr)
        setHandler(&ignoreAlsaError);
}

void ignoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void quietSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_LogSetOutputFunction(&ignoreSdlLog, nullptr);
        quietAlsa();
        ::setenv("PIPEWIRE_DEBUG", "0", 0);
    });
}

}  // namespace platform::live
