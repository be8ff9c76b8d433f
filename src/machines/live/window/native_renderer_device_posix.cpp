/*
 * Gives an empty device name for any renderer, without looking at it.
 */
#include "machines/live/window/native_renderer_device.h"

namespace platform::live {

std::string nativeRendererDevice(SDL_Renderer*) {
    return {};
}

}  // namespace platform::live
