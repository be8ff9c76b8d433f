#include "intro/handoff.h"

#include <array>

#include "intro/runtime_error.h"

namespace intro {

void handOff(platform::Machine& machine, const core::State& state, music::Player& player,
             const std::string& moduleFile) {
    player.play(moduleFile, state.gushere ? 0 : state.xhc);
    const platform::FileOpened file =
        machine.createFile(moduleFile, platform::CreateMode::Truncate);
    if (file.error != 0)
        runtimeError(machine, file.error);
    // What is left in the file is the length byte of the one-character text "2".
    constexpr std::array<std::uint8_t, 1> kLengthByte{1};
    const platform::FileWritten written = machine.writeFile(file.handle, kLengthByte);
    const platform::DosError closed = machine.closeFile(file.handle);
    if (written.error != 0)
        runtimeError(machine, written.error);
    if (closed != 0)
        runtimeError(machine, closed);
    machine.removeFile(moduleFile);
}

void ending(platform::Machine& machine, music::Player& player) {
    player.stop();
    machine.textMode();
    machine.write("\n Thanx for watching!! Don't take this intro too seriously!\n\n");
}

}  // namespace intro
