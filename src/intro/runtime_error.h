// The run-time error exit of a failed file operation.
#pragma once

#include "machine/machine.h"

namespace intro {

inline constexpr platform::DosError kAccessDenied = 5;
inline constexpr platform::DosError kDiskWriteError = 101;

// Prints "Runtime error N" and ends the program with exit code N.
[[noreturn]] void runtimeError(platform::Machine& machine, platform::DosError error);

}  // namespace intro
