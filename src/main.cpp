// The intro on the live machine: its dialog in the terminal, then a window with sound.
#include "intro/intro.h"
#include "machines/live/live_machine.h"

int main() {
    return platform::runOnLiveMachine(
        [](platform::Machine& machine) { return intro::runIntro(machine); });
}
