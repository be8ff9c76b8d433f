// The sine and cosine tables the two 3-D scenes turn by.
#pragma once

#include "core/state.h"

namespace effects {

void calcsincos(core::State& state);  // sini[c], cosi[c] = sin, cos of c * pi / 90

}  // namespace effects
