// Ending the program from deep inside it: whoever must end the run (a failed file operation, a
// player that cannot start) writes its own message and throws ProgramExit; the main routine
// catches it, releases what is held (sound, terminal, the module file) and exits with `code`.
#pragma once

namespace core {

struct ProgramExit {
    int code = 0;
};

}  // namespace core
