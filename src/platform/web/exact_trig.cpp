// The sine and cosine of the web build, rounded correctly: computed in the 113-bit long double
// of WebAssembly and rounded once to double. The C library of emscripten is off by one unit in
// the last place for some angles where the native one rounds correctly (25 of the 360 entries of
// the scenes' sine table), which moves dots and wave edges by a pixel; with these the web machine
// draws the native machine's pictures.
extern "C" long double sinl(long double);
extern "C" long double cosl(long double);

extern "C" double sin(double x) {
    return static_cast<double>(sinl(x));
}

extern "C" double cos(double x) {
    return static_cast<double>(cosl(x));
}
