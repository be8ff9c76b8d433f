// The face animation's sprite copies and draws. Each draw waits for the retrace and then writes
// every byte of its sprite through the row table, so the whole rectangle is replaced at once.
#include <algorithm>

#include "effects/face.h"
#include "screen/screen.h"

namespace effects {

void copyEye(core::State& state, std::span<const std::uint8_t, 256> sprite) {
    std::ranges::copy(sprite, state.EYEJOKU.begin());
}

void copyTongue(core::State& state, std::span<const std::uint8_t, 792> frame) {
    std::ranges::copy(frame, state.KIELIJOKU.begin());
}

// The eye sprites are stored back to front: the counters run down while the element number runs
// up, so the first byte lands at the bottom-right corner (187, 151) and the last at (172, 136).
void draweye(platform::Machine& machine, const core::State& state) {
    screen::rasteri(machine);
    platform::FrameBuffer& frame = machine.frameBuffer();
    std::size_t element = 0;
    for (int y = 15; y >= 0; --y)
        for (int x = 15; x >= 0; --x)
            frame[static_cast<std::uint16_t>(state.putptaulu[136 + y] + 172 + x)] =
                state.EYEJOKU[element++];
}

// The tongue frames are stored row by row from the top-left corner (151, 137).
void drawtongue(platform::Machine& machine, const core::State& state) {
    screen::rasteri(machine);
    platform::FrameBuffer& frame = machine.frameBuffer();
    std::size_t element = 0;
    for (int y = 1; y <= 22; ++y)
        for (int x = 1; x <= 36; ++x)
            frame[static_cast<std::uint16_t>(state.putptaulu[136 + y] + 150 + x)] =
                state.KIELIJOKU[element++];
}

}  // namespace effects
