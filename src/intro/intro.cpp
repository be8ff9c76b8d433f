#include "intro/intro.h"

#include <optional>
#include <string>

#include "core/exit.h"
#include "core/random.h"
#include "core/state.h"
#include "effects/sincos.h"
#include "intro/dialog.h"
#include "intro/handoff.h"
#include "intro/script.h"
#include "music/player.h"
#include "screen/screen.h"

namespace intro {
namespace {

// The module file from the moment it is written until the hand-off has tried to delete it:
// whatever ends the program in between closes and removes it, so nothing is left behind.
class ModuleFile {
  public:
    explicit ModuleFile(platform::Machine& machine) : machine_(machine) {}
    ~ModuleFile() {
        if (!file_)
            return;
        if (file_->handle >= 0)
            machine_.closeFile(file_->handle);
        machine_.removeFile(file_->name);
    }
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    void written(ModuleFileOpen file) { file_ = std::move(file); }
    ModuleFileOpen& file() { return *file_; }
    void handedOver() { file_.reset(); }

  private:
    platform::Machine& machine_;
    std::optional<ModuleFileOpen> file_;
};

constexpr int kNoDisplayExitCode = 1;

// From the hand-off to the ending. The module file is done with before the screen set-up opens
// the window and the music opens the sound device. Closing the window ends the show at once, the
// way the last scene does.
int show(platform::Machine& machine, core::State& state, ModuleFile& moduleFile,
         const StepWatcher& watcher) {
    music::Player player(machine);
    try {
        handOff(machine, state, player, moduleFile.file());
        moduleFile.handedOver();
        if (const std::optional<std::string> failure = screen::setup(machine, state)) {
            machine.writeError("intro: " + *failure);
            return kNoDisplayExitCode;
        }
        player.start();
        script(machine, state, player, watcher);
    } catch (const platform::QuitRequested&) {
    }
    ending(machine, player);
    return 0;
}

}  // namespace

int runIntro(platform::Machine& machine, const StepWatcher& watcher) {
    core::State state;
    state.seed = core::seedFromTime(machine.timeOfDay());
    effects::calcsincos(state);
    ModuleFile moduleFile(machine);
    try {
        askSoundCard(machine, state);
        moduleFile.written(writeModuleFile(machine));
        return show(machine, state, moduleFile, watcher);
    } catch (const core::ProgramExit& exit) {
        return exit.code;
    }
}

}  // namespace intro
