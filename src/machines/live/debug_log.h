// INTRO_DEBUG: set to anything but empty or 0, the live machine logs its choices on standard
// error and lets the libraries it calls speak there.
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace platform::live {

inline bool debugLogWanted() {
    const std::optional<std::string> value = processEnv("INTRO_DEBUG");
    return value && !value->empty() && *value != "0";
}

}  // namespace platform::live
