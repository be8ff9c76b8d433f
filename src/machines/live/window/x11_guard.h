// A window on an X server meets two kinds of trouble that Xlib answers by ending the process at
// once, skipping the ending and leaving files behind: an error about a window destroyed from
// outside ("BadWindow", printed and exit 1), and a lost connection. This replaces Xlib's
// answers: a destroyed window counts as closed, a lost connection ends the process the
// emergency way (terminal restored, files removed, a line saying why).
#pragma once

#include <SDL.h>

namespace platform::live {

// Installs the handlers (Xlib's are process-wide, whatever display comes). Call before SDL's
// video starts, so that a connection lost while SDL connects is handled too.
void guardX11Connection();

// Watches `window` for its destruction by someone else.
void guardX11Window(SDL_Window* window);

// Looks at one event of the window system for the guarded window's destruction.
void noteX11Event(const SDL_Event& event);

// True once the guarded window was destroyed by someone else: seen in its DestroyNotify event,
// or in an error about it.
bool x11WindowLost();

// The guarded window was closed by us: the errors its closing caused are taken, and later ones
// no longer concern it.
void unguardX11Window();

}  // namespace platform::live
