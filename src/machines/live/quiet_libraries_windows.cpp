// Windows' own drivers print nothing on the console: there is nothing to quiet.
#include "machines/live/quiet_libraries.h"

namespace platform::live {

QuietLibraries::QuietLibraries() = default;
QuietLibraries::~QuietLibraries() = default;

void letLibrariesSpeak() {}

}  // namespace platform::live
