#include "screen/screen.h"

#include <algorithm>
#include <cstring>

#include "core/assets.h"

namespace screen {

void setpalette(platform::Machine& machine, const core::Palette& paletti) {
    std::array<std::uint8_t, platform::kColourTableBytes> table;
    std::memcpy(table.data(), paletti.data(), table.size());
    machine.setColours(table);
}

void buildRowTable(core::RowTable& putptaulu) {
    for (std::uint16_t y = 0; y < 200; ++y)
        putptaulu[y] = static_cast<std::uint16_t>(y * 320);
}

std::optional<std::string> setup(platform::Machine& machine, core::State& state) {
    rasteri(machine);
    if (std::optional<std::string> failure = machine.graphicsMode())
        return failure;
    buildRowTable(state.putptaulu);
    std::memcpy(state.paletti.data(), core::assets::intropal().data(), sizeof(state.paletti));
    rasteri(machine);
    setpalette(machine, state.paletti);
    std::ranges::copy(core::assets::intromk(), machine.frameBuffer().begin());
    return std::nullopt;
}

}  // namespace screen
