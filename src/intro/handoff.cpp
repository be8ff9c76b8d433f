#include "intro/handoff.h"

#include <array>

#include "intro/runtime_error.h"

namespace intro {

void handOff(platform::Machine& machine, const core::State& state, music::Player& player,
             ModuleFileOpen& moduleFile) {
    player.load(moduleFile.name, state.gushere ? 0 : state.xhc);
    if (const platform::DosError emptied = machine.emptyFile(moduleFile.handle))
        runtimeError(machine, emptied);
    // What is left in the file is the length byte of the one-character text "2".
    constexpr std::array<std::uint8_t, 1> kLengthByte{1};
    const platform::FileWritten written = machine.writeFile(moduleFile.handle, kLengthByte);
    const platform::DosError closed = machine.closeFile(moduleFile.handle);
    moduleFile.handle = -1;
    if (written.error != 0)
        runtimeError(machine, written.error);
    if (closed != 0)
        runtimeError(machine, closed);
    machine.removeFile(moduleFile.name);
}

void ending(platform::Machine& machine, music::Player& player) {
    player.stop();
    machine.textMode();
    machine.write("\n Thanx for watching!! Don't take this intro too seriously!\n\n");
}

}  // namespace intro
