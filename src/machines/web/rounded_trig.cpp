// The sine and cosine that rounded_trig.h gives the program: computed in WebAssembly's 113-bit
// long double and rounded once to double. They cost microseconds, far too slow for libopenmpt's
// tables, which keep the C library's own.
extern "C" long double sinl(long double);
extern "C" long double cosl(long double);

extern "C" double sin(double x) {
    return static_cast<double>(sinl(x));
}

extern "C" double cos(double x) {
    return static_cast<double>(cosl(x));
}
