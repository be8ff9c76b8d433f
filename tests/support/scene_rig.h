// A scene's test bench: the virtual machine in the graphics mode and a state holding the row
// table, as the show has them when a scene begins.
#pragma once

#include <utility>

#include "core/state.h"
#include "machines/virtual/virtual_machine.h"
#include "screen/screen.h"

namespace support {

struct SceneRig {
    explicit SceneRig(platform::VirtualConfig config = {.keepScanouts = true})
        : vm(std::move(config)) {
        (void)vm.graphicsMode();
        screen::buildRowTable(state.putptaulu);
    }

    platform::VirtualMachine vm;
    core::State state;
};

}  // namespace support
