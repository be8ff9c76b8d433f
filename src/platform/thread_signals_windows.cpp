#include "platform/thread_signals.h"

namespace platform {

void refuseSignalsOnThisThread() {}

}  // namespace platform
