#include "intro/dialog.h"

#include <cstdio>
#include <string>

#include "core/assets.h"
#include "core/exit.h"
#include "intro/runtime_error.h"

namespace intro {
namespace {

constexpr std::int32_t kSpaceNeeded = 25000;
constexpr std::size_t kEnvironmentValueMax = 255;
constexpr int kBreakExitCode = 255;
constexpr int kEndOfInputExitCode = 1;

// One key of the dialog; Ctrl-C and the end of the input end the program here.
std::uint8_t readDialogKey(platform::Machine& machine) {
    const platform::Key key = machine.readKey();
    switch (key.kind) {
        case platform::Key::Kind::Byte:
            return key.byte;
        case platform::Key::Kind::Break:
            machine.write("^C\n");
            throw core::ProgramExit{kBreakExitCode};
        case platform::Key::Kind::EndOfInput:
            break;
    }
    machine.writeError("intro: the input ended while a key was awaited");
    throw core::ProgramExit{kEndOfInputExitCode};
}

// The card branch: the player will take the card's port from ULTRASND, so it must be there.
void requireCardVariable(platform::Machine& machine) {
    std::string envi = machine.env("ULTRASND").value_or("");
    if (envi.size() > kEnvironmentValueMax)
        envi.resize(kEnvironmentValueMax);
    if (!envi.empty())
        return;
    machine.write("\n\nCouldn't find ULTRASND environment variable!\n\n");
    throw core::ProgramExit{0};
}

// The no-card branch: the viewer picks the player's base port 2x0h by its digit x = 1..6.
std::uint16_t askPort(platform::Machine& machine) {
    machine.write(
        "\n\nDamn! You'll miss a lot! Now, enter a free base\n"
        "address for the player.. Type in the 'x' only.\n"
        "(2x0h x=2 220h) X must be between 1-6.\n\n");
    for (;;) {
        const std::uint8_t key = readDialogKey(machine);
        if (key >= '1' && key <= '6')
            return static_cast<std::uint16_t>(0x200 + 0x10 * (key - '0'));
    }
}

// "x" when nothing has that name, else the first free "x.NNN".
ModuleFileOpen createModuleFile(platform::Machine& machine) {
    constexpr int kOtherNames = 999;
    for (int n = 0; n <= kOtherNames; ++n) {
        char name[8] = "x";
        if (n > 0)
            std::snprintf(name, sizeof name, "x.%03d", n);
        const platform::FileOpened file = machine.createFile(name);
        if (file.error == 0)
            return {.name = name, .handle = file.handle};
        if (!machine.fileExists(name))
            runtimeError(machine, file.error);
    }
    runtimeError(machine, kAccessDenied);
}

}  // namespace

void askSoundCard(platform::Machine& machine, core::State& state) {
    for (;;) {
        machine.write("\nHave you got GUS installed in your computer? (Y/N)");
        const std::uint8_t apuchar = readDialogKey(machine);
        if (apuchar == 'y' || apuchar == 'Y') {
            state.gushere = true;
            requireCardVariable(machine);
            return;
        }
        if (apuchar == 'n' || apuchar == 'N') {
            state.gushere = false;
            state.xhc = askPort(machine);
            return;
        }
    }
}

ModuleFileOpen writeModuleFile(platform::Machine& machine) {
    machine.write("\nDecompressing..");
    const std::int32_t tilaa = machine.freeSpace();
    if (tilaa < kSpaceNeeded) {
        machine.write(
            "\nSorry, not enough free diskspace available!\n"
            "At least 25 000 bytes free diskspace needed to run this intro.\n");
        throw core::ProgramExit{0};
    }
    const ModuleFileOpen file = createModuleFile(machine);
    const platform::FileWritten written = machine.writeFile(file.handle, core::assets::tune());
    // A short write would hand the player a damaged module: report it as the disk write error.
    platform::DosError error = written.error;
    if (error == 0 && written.bytes != core::assets::tune().size())
        error = kDiskWriteError;
    if (error != 0) {
        machine.closeFile(file.handle);
        machine.removeFile(file.name);
        runtimeError(machine, error);
    }
    return file;
}

}  // namespace intro
