// The data blocks embedded into the program at build time (from the committed files in
// assets/), and the named pieces inside them. Nothing is read from a file at run time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace assets {

extern const std::array<std::uint8_t, 64768> graffat;  // picture, then its palette
extern const std::array<std::uint8_t, 10752> fontti;   // 42 glyphs of 16 x 16
extern const std::array<std::uint8_t, 512> silmat;     // eye sprites
extern const std::array<std::uint8_t, 2376> kielet;    // tongue frames
extern const std::array<std::uint8_t, 37480> piisi;    // the music module
extern const std::array<std::uint8_t, 270> tekstit;    // 15 text lines of 18 characters

inline std::span<const std::uint8_t, 64000> intromk() {
    return std::span<const std::uint8_t, 64000>(graffat.data(), 64000);
}
inline std::span<const std::uint8_t, 768> intropal() {
    return std::span<const std::uint8_t, 768>(graffat.data() + 64000, 768);
}
inline std::span<const std::uint8_t, 10752> introfnt() {
    return fontti;
}
inline std::span<const std::uint8_t, 256> eclosed() {
    return std::span<const std::uint8_t, 256>(silmat.data(), 256);
}
inline std::span<const std::uint8_t, 256> eopen() {
    return std::span<const std::uint8_t, 256>(silmat.data() + 256, 256);
}
// Tongue frame n (1 = the mouth at rest, 2 and 3 = the tongue out), 36 x 22 bytes.
inline std::span<const std::uint8_t, 792> kieli(int n) {
    return std::span<const std::uint8_t, 792>(kielet.data() + 792 * (n - 1), 792);
}
inline std::span<const std::uint8_t, 37480> tune() {
    return piisi;
}
// Text line n (1..15), 18 characters.
inline std::span<const std::uint8_t, 18> tekstitLine(int n) {
    return std::span<const std::uint8_t, 18>(tekstit.data() + 18 * (n - 1), 18);
}

}  // namespace assets
