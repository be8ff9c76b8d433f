// Whether the test runs under ThreadSanitizer, which slows the program and its threads several
// times over, and unevenly: a limit on how long the program takes to do something holds only
// without it. (GCC's macro: the builds use GCC.)
#pragma once

namespace support {

#ifdef __SANITIZE_THREAD__
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

}  // namespace support
