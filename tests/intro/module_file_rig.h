// Writing the module file on the virtual machine, in a folder of the test's choosing, and what
// the program printed meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "core/assets.h"
#include "core/exit.h"
#include "intro/dialog.h"
#include "machines/virtual/virtual_machine.h"

namespace intro_test {

struct Written {
    std::string console;
    int exitCode = -1;  // -1: written
    std::string name;
};

inline Written writeModule(const std::string& dir, std::int32_t freeSpace) {
    platform::VirtualMachine vm({.freeSpace = freeSpace, .directory = dir});
    Written w;
    try {
        const intro::ModuleFileOpen file = intro::writeModuleFile(vm);
        w.name = file.name;
        vm.closeFile(file.handle);
    } catch (const core::ProgramExit& exit) {
        w.exitCode = exit.code;
    }
    w.console = vm.console();
    return w;
}

inline const std::string kTune(core::assets::tune().begin(), core::assets::tune().end());
inline const std::string kNoSpace =
    "\nDecompressing..\nSorry, not enough free diskspace available!\n"
    "At least 25 000 bytes free diskspace needed to run this intro.\n";

}  // namespace intro_test
