// Threads that only work for another (sound rendered ahead, files written out) and must never
// run a signal handler: the program's own threads take its signals.
#pragma once

namespace platform {

// The calling thread refuses every signal from now on. Windows delivers none to a program's
// threads (its console's control events run on threads of their own): nothing to do there.
void refuseSignalsOnThisThread();

}  // namespace platform
