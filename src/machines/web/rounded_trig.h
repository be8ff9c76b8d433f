// Included first in every file of the program's own code in the web build (not in libopenmpt's):
// its sine and cosine are the correctly rounded ones of rounded_trig.cpp. Emscripten's C library
// is one unit in the last place off for some angles where the native one rounds correctly (25 of
// the 360 entries of the scenes' sine table), which moves dots and wave edges by a pixel.
#pragma once

extern "C" double sin(double) __asm__("intro_rounded_sin");
extern "C" double cos(double) __asm__("intro_rounded_cos");
