// Keys for the virtual machine, typed as text: one key a character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace support {

inline std::vector<platform::Key> typed(std::string_view text) {
    std::vector<platform::Key> keys;
    for (char c : text)
        keys.push_back({.byte = static_cast<std::uint8_t>(c)});
    return keys;
}

}  // namespace support
