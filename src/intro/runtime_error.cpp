#include "intro/runtime_error.h"

#include "core/exit.h"

namespace intro {

void runtimeError(platform::Machine& machine, platform::DosError error) {
    std::string report = "\nRuntime error ";
    report += std::to_string(error);
    report += '\n';
    machine.write(report);
    throw core::ProgramExit{error};
}

}  // namespace intro
