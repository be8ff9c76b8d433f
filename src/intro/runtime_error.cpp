#include "intro/runtime_error.h"

#include "core/exit.h"

namespace intro {

void runtimeError(platform::Machine& machine, platform::DosError error) {
    machine.write("\nRuntime error " + std::to_string(error) + "\n");
    throw core::ProgramExit{error};
}

}  // namespace intro
