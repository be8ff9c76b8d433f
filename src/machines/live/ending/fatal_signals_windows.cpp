/*
 * Windows gets an empty installer, so callers need no platform check.
 */
#include "machines/live/ending/fatal_signals.h"

namespace platform::live {

void installFatalSignals() {}

}  // namespace platform::live
