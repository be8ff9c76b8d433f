// The environment a test gives the program it starts: changes to the test's own, and the one for
// runs that need the dialog only.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace live_test {

// Variables to set (or, without a value, to remove) in the program's environment.
using Environment = std::map<std::string, std::optional<std::string>>;

// In the child, before the program starts.
inline void applyEnvironment(const Environment& changes) {
    for (const auto& [name, value] : changes) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

// The dialog is all such runs need: SDL's video driver that shows nothing, no real display.
inline Environment dialogOnly() {
    return {{"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

}  // namespace live_test
