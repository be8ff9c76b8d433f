#include "platform/scanout_hash.h"

#include <bit>
#include <cstring>

namespace platform {

std::uint64_t hashScanout(const Scanout& scanout) {
    // Four independent lanes of 64-bit multiply-xor steps over the pixels and then the colours
    // (both sizes are multiples of 32 bytes), folded together at the end. The words are read
    // little-endian, as on every machine the intro is built for.
    static_assert(sizeof(Scanout) == kScreenBytes + kColourTableBytes);
    static_assert(sizeof(Scanout) % 32 == 0);
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    std::uint64_t lane[4] = {1, 2, 3, 4};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&scanout);
    for (std::size_t at = 0; at < sizeof(Scanout); at += 32) {
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at + 8 * k, 8);
            lane[k] = std::rotl((lane[k] ^ word) * kPrime, 29);
        }
    }
    std::uint64_t h = 0;
    for (std::uint64_t v : lane)
        h = std::rotl((h ^ v) * kPrime, 31);
    return h ^ (h >> 32);
}

}  // namespace platform
