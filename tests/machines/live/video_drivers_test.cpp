/*
 * Checks which SDL video drivers are chosen and how a display that does not answer is described.
 * Both functions get a lookup from a variable's name to its optional value, so each case describes
 * its own environment and no real variable is set or needs restoring.
 */
#include "machines/live/window/video_drivers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace platform::live;

TEST(VideoDrivers, OnlyThoseWhoseDisplayTheEnvironmentNames) {
    // KMSDRM, offscreen and dummy are on offer in every case below and expected in none: being
    // available is not enough.
    const std::vector<std::string> available = {"x11", "wayland", "KMSDRM", "offscreen", "dummy"};
    struct Case {
        std::optional<std::string> display;
        std::optional<std::string> wayland;
        std::vector<std::string> drivers;
    };
    const std::vector<Case> cases = {
        {":0", std::nullopt, {"x11"}},
        {std::nullopt, "wayland-0", {"wayland"}},
        {":0", "wayland-1", {"x11", "wayland"}},  // in SDL's order
        {"", "", {}},                             // set but empty: no display
        {std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // Unset gives nullopt and set but empty gives "", so the two stay distinct for the
        // function under test; any other name reads as unset.
        const auto variable = [&](std::string_view name) {
            return name == "DISPLAY"           ? c.display
                   : name == "WAYLAND_DISPLAY" ? c.wayland
                                               : std::nullopt;
        };
        EXPECT_EQ(reachableVideoDrivers(available, variable), c.drivers)
            << c.display.value_or("-") << " " << c.wayland.value_or("-");
    }
    // A Windows build's own driver always has the desktop, whatever the variables say.
    const auto none = [](std::string_view) { return std::optional<std::string>{}; };
    EXPECT_EQ(reachableVideoDrivers({"windows", "offscreen", "dummy"}, none),
              std::vector<std::string>{"windows"});
}

TEST(VideoDrivers, AnUnreachableDisplayIsNamedInTheIntrosWords) {
    using Variables = std::map<std::string_view, std::string>;
    struct Case {
        Variables set;
        std::string says;
    };
    // An empty DISPLAY is passed over for WAYLAND_DISPLAY, and a driver named by SDL_VIDEODRIVER
    // is blamed even when DISPLAY is ":0".
    const std::vector<Case> cases = {
        {{{"DISPLAY", ":199"}}, "the display \":199\" (DISPLAY) does not answer"},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-9"}},
         "the display \"wayland-9\" (WAYLAND_DISPLAY) does not answer"},
        {{{"DISPLAY", ":199"}, {"WAYLAND_DISPLAY", "wayland-9"}},
         "neither the display \":199\" (DISPLAY) nor \"wayland-9\" (WAYLAND_DISPLAY) answers"},
        {{{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "x12"}},
         "the video driver \"x12\" named by SDL_VIDEODRIVER does not start"},
        {{}, "the window system does not start"},  // Windows' own driver, which names none
    };
    for (const Case& c : cases) {
        const auto variable = [&](std::string_view name) -> std::optional<std::string> {
            // The map's keys are views of string literals, so they stay valid for the whole test.
            const auto found = c.set.find(name);
            return found == c.set.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(unreachableDisplay(variable), c.says);
    }
}

}  // namespace
