// What draws for a renderer that is not OpenGL's, in the words of the system's own graphics
// interface, for telling a software device from a GPU.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::live {

// On Windows, for SDL's Direct3D 9 renderer, the adapter's description (a software device such
// as "Microsoft Basic Render Driver" says so there); empty for any other renderer, and on
// systems whose renderers are all OpenGL's or SDL's own.
std::string nativeRendererDevice(SDL_Renderer* renderer);

}  // namespace platform::live
