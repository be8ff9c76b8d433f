#include "machines/live/window/x11_guard.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

#include "machines/live/ending/emergency_end.h"

namespace platform::live {
namespace {

std::atomic<::Window> guarded{0};
Display* guardedDisplay = nullptr;  // only touched on the display thread
std::atomic<bool> lost{false};

int onXError(Display*, XErrorEvent* error) {
    // An error about our window, or any drawable after the window vanished, means it is gone;
    // whatever else comes back from the server is not worth ending the show for.
    if (guarded.load() != 0 && (error->resourceid == guarded.load() ||
                                error->error_code == BadWindow || error->error_code == BadDrawable))
        lost.store(true);
    return 0;
}

int onXConnectionLost(Display*) {
    endAtOnce("intro: the connection to the display was lost", 1);
}

std::atomic<bool> installed{false};

// SDL puts handlers of its own in place while it makes a window, and Xlib's own back before it
// disconnects: ours go back in whenever the window is made or unmade.
void reinstallHandlers() {
    if (!installed.load())
        return;
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
}

}  // namespace

void guardX11Connection() {
    installed.store(true);
    reinstallHandlers();
}

void guardX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    guarded.store(info.info.x11.window);
    guardedDisplay = info.info.x11.display;
    lost.store(false);
    reinstallHandlers();
}

void noteX11Event(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == guarded.load())
        lost.store(true);
}

bool x11WindowLost() {
    return lost.load();
}

void unguardX11Window() {
    if (guardedDisplay == nullptr)
        return;
    // Errors about the window still on their way (its destruction, when someone else destroyed
    // it first) are taken here, by our handler: SDL puts Xlib's own back before it disconnects.
    reinstallHandlers();
    XSync(guardedDisplay, False);
    guarded.store(0);
    guardedDisplay = nullptr;
}

}  // namespace platform::live
