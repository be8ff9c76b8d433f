// The time of day as people type it, "HH:MM:SS.hh" or "HH:MM:SS": the capture tool's --time and
// the page's ?time= both fix the clock that seeds the random reveals with it.
#pragma once

#include <optional>
#include <string_view>

#include "machine/machine.h"

namespace platform {

// The time written as two digits each of hours (0..23), minutes and seconds (0..59), and
// optionally of hundredths (0..99) after a point; nothing for any other text.
std::optional<TimeOfDay> parseTimeOfDay(std::string_view text);

}  // namespace platform
