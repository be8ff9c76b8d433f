/*
 * Ends by the first quit signal if one came, else with the exit code.
 */
#include "machines/live/ending/emergency_end.h"

#include "machines/live/ending/quit_signal.h"

namespace platform::live {

void endWithoutDisplay(int code) {
    if (quitSignal() != 0)
        endAtOnceBySignal(kNoAnswer, quitSignal());
    endAtOnce(kNoAnswer, code);
}

}  // namespace platform::live
