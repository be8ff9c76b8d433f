#include "machines/live/window/window.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "machines/live/debug_log.h"
#include "machines/live/live_clock.h"
#include "machines/live/process_start.h"
#include "machines/live/quiet_libraries.h"
#include "machines/live/sdl_subsystems.h"
#include "machines/live/window/native_renderer_device.h"
#include "machines/live/window/picture_layout.h"
#include "machines/live/window/renderer_choice.h"
#include "machines/live/window/video_drivers.h"
#include "machines/live/window/x11_guard.h"
#include "platform/files.h"
#include "platform/scanout_colours.h"

namespace platform::live {
namespace {

constexpr const char* kTitle = "intro";
// The least colour depth of a display the picture can be drawn on: 8 bits a component.
constexpr int kTrueColourBits = 24;

std::optional<std::string> environmentVariable(std::string_view name) {
    return processEnv(name);
}

Size usableDesktop() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0)
        return {};
    return {bounds.w, bounds.h};
}

// Names the video drivers that can reach a display, unless the user chose them with
// SDL_VIDEODRIVER. Returns false when there is none to try.
bool chooseVideoDrivers() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr)
        return true;
    std::vector<std::string> available;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        available.emplace_back(SDL_GetVideoDriver(i));
    const std::vector<std::string> drivers = reachableVideoDrivers(available, environmentVariable);
    std::string list;
    for (const std::string& name : drivers)
        list += (list.empty() ? "" : ",") + name;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    return !drivers.empty();
}

// The renderer's name, and the name of the device that draws for it (for OpenGL the driver's
// own), for the log and for telling a software device.
std::string describeRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0)
        return "none";
    std::string name = info.name;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    const auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (name.starts_with("opengl") && glGetString != nullptr) {
        if (const unsigned char* gl = glGetString(kGlRenderer))
            name += std::string(" (") + reinterpret_cast<const char*>(gl) + ")";
    } else if (const std::string device = nativeRendererDevice(renderer); !device.empty()) {
        name += " (" + device + ")";
    }
    return name;
}

// True when the renderer SDL picked draws on the CPU (SDL's own software renderer, or OpenGL or
// Direct3D on a software rasteriser), and the user did not name a render driver in
// SDL_RENDER_DRIVER.
bool drawsOnCpu(SDL_Renderer* renderer) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr)
        return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    return (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
           isSoftwareRasteriser(describeRenderer(renderer));
}

// Without vsync nothing holds presents to the monitor's pace: a present is made at most once a
// refresh (and at most once a retrace anyway, by the show's own pace).
std::chrono::nanoseconds refreshInterval(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) != 0 || mode.refresh_rate <= 0)
        return std::chrono::nanoseconds{0};
    return std::chrono::nanoseconds{1'000'000'000 / mode.refresh_rate};
}

// The layout of a surface's pixels when they are 32 bits of 8-bit components, as the picture
// is drawn into it; nothing for any other format.
std::optional<PixelLayout> surfaceLayout(const SDL_PixelFormat& format) {
    if (format.BytesPerPixel != 4 || format.Rloss != 0 || format.Gloss != 0 || format.Bloss != 0)
        return std::nullopt;
    return PixelLayout{.redShift = format.Rshift,
                       .greenShift = format.Gshift,
                       .blueShift = format.Bshift,
                       .opaque = format.Amask};
}

// Why the window could not be had, in the intro's words where they are known: no descriptor
// left for it, or a display whose pixels are not true colour (SDL knows no format for a display
// of 256 colours and names none, and no renderer of it draws there); else SDL's.
std::string whyNoWindow(SDL_Window* window) {
    if (descriptorLimitReached())
        return kNoDescriptorLeft;
    if (window == nullptr)
        return SDL_GetError();
    const std::string needed =
        "; the picture needs " + std::to_string(kTrueColourBits) + "-bit colour";
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    if (format == SDL_PIXELFORMAT_UNKNOWN)
        return "the display's pixels are not true colour" + needed;
    if (SDL_BITSPERPIXEL(format) < kTrueColourBits)
        return "the display shows " + std::to_string(SDL_BITSPERPIXEL(format)) + "-bit colour" +
               needed;
    return SDL_GetError();
}

}  // namespace

Window::~Window() {
    close();
    if (videoStarted_)
        stopSdlSubsystem(SDL_INIT_VIDEO);
}

std::optional<std::string> Window::prepare() {
    if (prepared_)
        return unreachable_;
    prepared_ = true;
    if (!chooseVideoDrivers()) {
        unreachable_ = "cannot open a window: no display was found (" +
                       std::string(kDisplayVariables) + " are not set)";
        return unreachable_;
    }
    guardX11Connection();
    {
        const QuietLibraries quiet;
        videoStarted_ = startSdlSubsystem(SDL_INIT_VIDEO);
    }
    if (!videoStarted_) {
        unreachable_ = "cannot open a window: " + (descriptorLimitReached()
                                                       ? std::string(kNoDescriptorLeft)
                                                       : unreachableDisplay(environmentVariable));
        return unreachable_;
    }
    return std::nullopt;
}

std::optional<std::string> Window::open() {
    if (const std::optional<std::string> unreachable = prepare())
        return unreachable;
    const QuietLibraries quiet;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    const Size size = defaultWindowSize(usableDesktop());
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    const std::string renderer = describeRenderer(renderer_);
    if (renderer_ != nullptr && drawsOnCpu(renderer_))
        useWindowSurface();
    if (renderer_ != nullptr)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (window_ != nullptr)
        guardX11Window(window_);
    if (texture_ == nullptr && !surfacePath_) {
        std::string failure = "cannot open a window: " + whyNoWindow(window_);
        close();
        return failure;
    }
    logChoice(renderer);
    presentInterval_ = surfacePath_ ? refreshInterval(window_) : std::chrono::nanoseconds{0};
    return std::nullopt;
}

void Window::useWindowSurface() {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    // SDL would otherwise back the window's surface with a renderer of its own: the same
    // software GPU again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    surfacePath_ = surface != nullptr && surfaceLayout(*surface->format).has_value();
    if (!surfacePath_)  // the renderer after all
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
}

void Window::logChoice(const std::string& renderer) const {
    static bool logged = false;
    if (logged || !debugLogWanted())
        return;
    logged = true;
    const std::string line = surfacePath_
                                 ? "intro: drawing into the window's memory (the renderer, " +
                                       renderer + ", draws on the CPU)"
                                 : "intro: drawing with the renderer " + renderer;
    std::fprintf(stderr, "%s\n", line.c_str());
}

void Window::close() {
    if (texture_ != nullptr)
        SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        unguardX11Window();
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    surfacePath_ = false;
    shown_ = nullptr;
    fullscreen_ = {};  // the next window opens as a window
}

void Window::show(const Scanout& scanout) {
    if (surfacePath_) {
        shown_ = &scanout;
        drawIntoSurface();
        return;
    }
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &texels, &pitch) != 0)
        return;
    scanoutToPixels(scanout, static_cast<std::uint8_t*>(texels), static_cast<std::size_t>(pitch));
    SDL_UnlockTexture(texture_);
    present();
}

void Window::drawIntoSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const std::optional<PixelLayout> layout =
        surface != nullptr ? surfaceLayout(*surface->format) : std::nullopt;
    if (!layout || shown_ == nullptr)
        return;
    if (surface != clearedSurface_) {  // new, or resized: the letterbox bars are black
        SDL_FillRect(surface, nullptr, layout->opaque);
        clearedSurface_ = surface;
    }
    const Rect area = pictureRect({surface->w, surface->h});
    auto* rows = static_cast<std::uint8_t*>(surface->pixels) + area.y * surface->pitch + area.x * 4;
    scaler_.draw(*shown_, pixelColours(shown_->colours, *layout), {area.width, area.height}, rows,
                 static_cast<std::size_t>(surface->pitch));
    SDL_UpdateWindowSurface(window_);
}

void Window::present() {
    if (surfacePath_) {
        drawIntoSurface();
        return;
    }
    Size output{};
    SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
    const Rect area = pictureRect(output);
    const SDL_Rect target{area.x, area.y, area.width, area.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void Window::toggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool Window::handleEvents() {
    // The events pending now, in one batch: those that come while they are handled wait.
    constexpr int kBatch = 64;
    std::array<SDL_Event, kBatch> events;
    SDL_PumpEvents();
    const int count =
        SDL_PeepEvents(events.data(), kBatch, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    bool closeAsked = false;
    for (int i = 0; i < count; ++i)
        handle(events[static_cast<std::size_t>(i)], closeAsked);
    if (fullscreen_.due(liveClock()))
        toggleFullscreen();
    return closeAsked || x11WindowLost();
}

void Window::handle(const SDL_Event& event, bool& closeAsked) {
    noteX11Event(event);
    if (event.type == SDL_QUIT)
        closeAsked = true;
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            closeAsked = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            present();
    }
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RETURN &&
        (event.key.keysym.mod & KMOD_ALT) != 0 && event.key.repeat == 0)
        fullscreen_.pressed();
}

}  // namespace platform::live
