// Which of SDL's video drivers may put the window on a screen: only those whose display the
// environment names, so that a missing display is reported as such and no window-system library
// is asked to connect where nothing can answer (and prints about it).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::live {

// The variables that name a display, in the words of a message.
inline constexpr std::string_view kDisplayVariables = "DISPLAY and WAYLAND_DISPLAY";

using Lookup = std::function<std::optional<std::string>(std::string_view name)>;

// The drivers of `available` (in SDL's order of preference) that can reach a display: x11 when
// DISPLAY is set, wayland when WAYLAND_DISPLAY is set, and Windows' own always (it is there only
// in a Windows build, where every session has a desktop). The console's own driver is left to a
// user who names it in SDL_VIDEODRIVER: it would take over the machine's screen from, say, a remote
// shell. `variable` looks up the environment; an empty value counts as unset.
inline std::vector<std::string> reachableVideoDrivers(const std::vector<std::string>& available,
                                                      const Lookup& variable) {
    const auto set = [&](std::string_view name) {
        const std::optional<std::string> value = variable(name);
        return value && !value->empty();
    };
    const bool x11 = set("DISPLAY");
    const bool wayland = set("WAYLAND_DISPLAY");
    std::vector<std::string> drivers;
    for (const std::string& name : available) {
        if ((name == "x11" && x11) || (name == "wayland" && wayland) || name == "windows")
            drivers.push_back(name);
    }
    return drivers;
}

// Why the window system cannot be reached when SDL's video does not start, in the intro's words:
// the driver the user named in SDL_VIDEODRIVER, or the displays the environment names.
inline std::string unreachableDisplay(const Lookup& variable) {
    const auto value = [&](std::string_view name) { return variable(name).value_or(""); };
    if (const std::string driver = value("SDL_VIDEODRIVER"); !driver.empty())
        return "the video driver \"" + driver + "\" named by SDL_VIDEODRIVER does not start";
    std::vector<std::string> displays;
    for (const std::string_view name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const std::string display = value(name); !display.empty())
            displays.push_back("\"" + display + "\" (" + std::string(name) + ")");
    }
    if (displays.empty())  // Windows: its own driver needs no variable
        return "the window system does not start";
    if (displays.size() == 1)
        return "the display " + displays[0] + " does not answer";
    return "neither the display " + displays[0] + " nor " + displays[1] + " answers";
}

}  // namespace platform::live
