// The data blocks embedded into the program at build time (from the committed files in
// assets/), and the named pieces inside them. Nothing is read from a file at run time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace core::assets {

// Each block's size, stated here only: the declarations below, the generator's test and the
// embedded arrays (which take the committed file's size, so a file of another size fails the
// build) all hold to it.
inline constexpr std::size_t kGraffatBytes = 64768;  // picture (64,000), then its palette (768)
inline constexpr std::size_t kFonttiBytes = 10752;   // 42 glyphs of 16 x 16
inline constexpr std::size_t kSilmatBytes = 512;     // two eye sprites of 16 x 16
inline constexpr std::size_t kKieletBytes = 2376;    // three tongue frames of 36 x 22
inline constexpr std::size_t kPiisiBytes = 37480;    // the music module
inline constexpr std::size_t kTekstitBytes = 270;    // 15 text lines of 18 characters

extern const std::array<std::uint8_t, kGraffatBytes> graffat;
extern const std::array<std::uint8_t, kFonttiBytes> fontti;
extern const std::array<std::uint8_t, kSilmatBytes> silmat;
extern const std::array<std::uint8_t, kKieletBytes> kielet;
extern const std::array<std::uint8_t, kPiisiBytes> piisi;
extern const std::array<std::uint8_t, kTekstitBytes> tekstit;

inline std::span<const std::uint8_t, 64000> intromk() {
    return std::span<const std::uint8_t, 64000>(graffat.data(), 64000);
}
inline std::span<const std::uint8_t, 768> intropal() {
    return std::span<const std::uint8_t, 768>(graffat.data() + 64000, 768);
}
inline std::span<const std::uint8_t, kFonttiBytes> introfnt() {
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
inline std::span<const std::uint8_t, kPiisiBytes> tune() {
    return piisi;
}
// Text line n (1..15), 18 characters.
inline std::span<const std::uint8_t, 18> tekstitLine(int n) {
    return std::span<const std::uint8_t, 18>(tekstit.data() + 18 * (n - 1), 18);
}

}  // namespace core::assets
