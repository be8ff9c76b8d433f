#include <pthread.h>

#include <csignal>

#include "platform/thread_signals.h"

namespace platform {

void refuseSignalsOnThisThread() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

}  // namespace platform
