// Whether a renderer draws on a GPU or only pretends to: a software rasteriser behind OpenGL
// (Mesa's llvmpipe or softpipe, and the like) or behind Direct3D (Windows' own, on a machine
// without a graphics driver) does all of a GPU's work on the CPU, and costs far more than
// drawing the picture into the window's memory directly.
#pragma once

#include <array>
#include <string_view>

namespace platform::live {

// True when `glRenderer` (OpenGL's GL_RENDERER string, or a Direct3D adapter's description)
// names a software rasteriser.
constexpr bool isSoftwareRasteriser(std::string_view glRenderer) {
    constexpr std::array<std::string_view, 5> kSoftware = {
        "llvmpipe", "softpipe", "Software Rasterizer", "swrast", "Microsoft Basic Render Driver"};
    for (const std::string_view name : kSoftware) {
        if (glRenderer.find(name) != std::string_view::npos)
            return true;
    }
    return false;
}

}  // namespace platform::live
