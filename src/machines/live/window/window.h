// The graphics mode's window: a 320 x 200 picture converted through the colour registers,
// scaled without smoothing into the largest 4:3 area of a resizable window. Lives on the main
// thread, as SDL wants; Alt+Enter toggles desktop fullscreen.
//
// Drawn by a GPU where there is one (one texture upload and one scaled copy a picture, presented
// with vsync); where the only renderer draws on the CPU, straight into the window's memory with
// our own scale instead, which costs a fraction of a software GPU. INTRO_DEBUG=1 logs the choice.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

#include "machine/machine.h"
#include "machines/live/window/fullscreen_toggle.h"
#include "machines/live/window/picture_scaler.h"

namespace platform::live {

class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Connects to the window system ahead of open(), so that the window comes up sooner and a
    // display that cannot be reached is known before the dialog. Nothing when connected, or a
    // one-line reason (as open() gives it) when no window can be had.
    std::optional<std::string> prepare();

    // Opens the window, to be shown from the next show() on; nothing on success, or a one-line
    // reason when it cannot be had.
    std::optional<std::string> open();
    // Closes the window; the connection to the window system stays until destruction.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Converts `scanout` into the picture and presents it (with vsync where the driver has it).
    // Drawing without a GPU reads it again for redraws: it must stay as it is until the next
    // show() or close().
    void show(const Scanout& scanout);

    // The least time between two presents: none with vsync (the present waits for the monitor),
    // else one refresh of the monitor.
    std::chrono::nanoseconds presentInterval() const { return presentInterval_; }

    // Handles the window events pending now (those that come meanwhile wait for the next call,
    // so that a storm of them cannot hold the display thread): a redraw after exposure or
    // resizing, the fullscreen toggle. Returns true when the viewer asked to close the window.
    bool handleEvents();

  private:
    void present();
    void handle(const SDL_Event& event, bool& closeAsked);
    void toggleFullscreen();
    // Trades the renderer for the window's surface; keeps a renderer if the surface cannot be had.
    void useWindowSurface();
    // Draws the last picture shown into the window's surface, sized as the window is now.
    void drawIntoSurface();
    void logChoice(const std::string& renderer) const;

    bool prepared_ = false;
    std::optional<std::string> unreachable_;  // why prepare() found no window system
    bool videoStarted_ = false;  // SDL's video subsystem, held from prepare() or open() on
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The path without a GPU: the window's own surface, and the last picture drawn into it.
    bool surfacePath_ = false;
    SDL_Surface* clearedSurface_ = nullptr;
    PictureScaler scaler_;
    const Scanout* shown_ = nullptr;
    std::chrono::nanoseconds presentInterval_{0};
    FullscreenToggle fullscreen_;
};

}  // namespace platform::live
