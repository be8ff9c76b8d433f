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

}  // namespace platform::live
