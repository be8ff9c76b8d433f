// Included first in every file of the program's own code in the web build (not in libopenmpt's):
// its sine and cosine are the correctly rounded ones of rounded_trig.cpp. Emscripten's C library
// is one unit in the last place off for some angles where the native one rounds correctly (25 of
// the 360 entries of the scenes' sine table), which moves dots and wave edges by a pixel.
//
// The names must be bound before any library header is read: where emscripten 3.1.69's C++
// library has brought sin and cos into std:: first, std::sin and std::cos keep reaching the C
// library's functions (through the compiler's built-in ones), whatever is declared later. Every
// C++ library header defines _LIBCPP_VERSION, the C library's <math.h> defines _MATH_H.
#pragma once

#if defined(_LIBCPP_VERSION) || defined(_MATH_H)
#error "rounded_trig.h must come before every library header"
#endif

extern "C" double sin(double) __asm__("intro_rounded_sin");
extern "C" double cos(double) __asm__("intro_rounded_cos");
