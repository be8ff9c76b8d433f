// The face's animation: the blinking eye and the tongue, copied into their sprite stores and
// drawn at their places.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"
#include "machine/machine.h"

namespace effects {

void copyEye(core::State& state, std::span<const std::uint8_t, 256> sprite);    // into EYEJOKU
void copyTongue(core::State& state, std::span<const std::uint8_t, 792> frame);  // into KIELIJOKU
// Each: one retrace wait, then the sprite at its place (eye: columns 172..187, rows 136..151;
// tongue: columns 151..186, rows 137..158).
void draweye(platform::Machine& machine, const core::State& state);
void drawtongue(platform::Machine& machine, const core::State& state);

}  // namespace effects
