/*
 * Asks Direct3D 9 which adapter SDL's renderer draws on and returns its description, or an empty
 * string when a step fails.
 */
#include <d3d9.h>

#include "machines/live/window/native_renderer_device.h"

namespace platform::live {

std::string nativeRendererDevice(SDL_Renderer* renderer) {
    IDirect3DDevice9* device = SDL_RenderGetD3D9Device(renderer);
    if (device == nullptr) {
        SDL_ClearError();  // not a Direct3D 9 renderer
        return {};
    }
    std::string name;
    IDirect3D9* direct3d = nullptr;
    D3DDEVICE_CREATION_PARAMETERS created{};
    D3DADAPTER_IDENTIFIER9 adapter{};
    // The order matters: the last call needs the interface from the first and the ordinal from the
    // second.
    if (device->GetDirect3D(&direct3d) == D3D_OK &&
        device->GetCreationParameters(&created) == D3D_OK &&
        direct3d->GetAdapterIdentifier(created.AdapterOrdinal, 0, &adapter) == D3D_OK)
        name = adapter.Description;
    // Set even when a later query failed, so it is released on both outcomes.
    if (direct3d != nullptr)
        direct3d->Release();
    device->Release();  // SDL_RenderGetD3D9Device added a reference
    return name;
}

}  // namespace platform::live
