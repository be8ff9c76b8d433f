#include "platform/live/video_drivers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace platform::live;

TEST(VideoDrivers, OnlyThoseWhoseDisplayTheEnvironmentNames) {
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

}  // namespace
