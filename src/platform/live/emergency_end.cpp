#include "platform/live/emergency_end.h"

#include "platform/live/quit_signal.h"

namespace platform::live {

void endWithoutDisplay(int code) {
    if (quitSignal() != 0)
        endAtOnceBySignal(kNoAnswer, quitSignal());
    endAtOnce(kNoAnswer, code);
}

}  // namespace platform::live
