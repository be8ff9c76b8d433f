#include <cmath>
#include <numbers>

#include "effects/sincos.h"

namespace effects {

void calcsincos(core::State& state) {
    for (std::uint16_t c = 0; c < 360; ++c) {
        const double angle = static_cast<double>(c) / 90 * std::numbers::pi;
        state.sini[c] = std::sin(angle);
        state.cosi[c] = std::cos(angle);
    }
}

}  // namespace effects
