// Whether the test runs under ThreadSanitizer, which slows the program and its threads several
// times over, and unevenly: a limit on how long the program takes to do something holds only
// without it. (GCC's macros: the builds use GCC.)
#pragma once

#include <chrono>

namespace support {

#ifdef __SANITIZE_THREAD__
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

// Under either sanitizer (AddressSanitizer too) the program's ending takes longer, the more so
// on a busy machine: the patience for it, where a test holds the program to ending at once.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::chrono::seconds kEndPatience{30};
#else
inline constexpr std::chrono::seconds kEndPatience{5};
#endif

}  // namespace support
