// One 64-bit fingerprint of a scanout, the same on every machine and compiler: what the virtual
// machine records per retrace, what the capture checks its files against and what the page
// shows its tests.
#pragma once

#include <cstdint>

#include "machine/machine.h"

namespace platform {

std::uint64_t hashScanout(const Scanout& scanout);

}  // namespace platform
