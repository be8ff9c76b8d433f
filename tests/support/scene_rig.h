// A scene's test bench: the virtual machine in the graphics mode and a state holding the row
// table, as the show has them when a scene begins. A scene that does not end stops at a minute
// of the machine's time and fails its test: the longest run on the rig takes about 1,700
// retraces, and a run that keeps its scanouts holds 65 KB a retrace.
#pragma once

#include <cstdint>
#include <utility>

#include "core/state.h"
#include "screen/screen.h"
#include "support/run_limit.h"

namespace support {

inline constexpr std::int64_t kSceneRetraceLimit = 60 * platform::kRetracesPerSecond;

struct SceneRig : LimitedMachine {
    explicit SceneRig(platform::VirtualConfig config = {.keepScanouts = true})
        : LimitedMachine(std::move(config), kSceneRetraceLimit) {
        (void)vm.graphicsMode();
        screen::buildRowTable(state.putptaulu);
    }

    core::State state;
};

}  // namespace support
