// Windows has no X server to guard against: a window destroyed from outside reaches SDL as its
// close (SDL_WINDOWEVENT_CLOSE), and a window system that stops answering is left to the end
// watch, which ends the process within a few seconds of a quit or of the intro's own end.
#include "machines/live/window/x11_guard.h"

namespace platform::live {

void guardX11Connection() {}

void guardX11Window(SDL_Window*) {}

void noteX11Event(const SDL_Event&) {}

bool x11WindowLost() {
    return false;
}

void unguardX11Window() {}

}  // namespace platform::live
