// The rotation angles of the two 3-D scenes: indices into the sine tables, one per 2 degrees.
#pragma once

#include <cstdint>

#include "core/state.h"

namespace effects {

// One step of 2 degrees about each axis; index 359 goes on to 0 (the tables span two turns, so
// the motion stays smooth across the wrap).
inline void advanceAngles(core::State& state) {
    for (std::uint16_t* angle : {&state.kx, &state.ky, &state.kz})
        *angle = *angle >= 359 ? 0 : static_cast<std::uint16_t>(*angle + 1);
}

}  // namespace effects
