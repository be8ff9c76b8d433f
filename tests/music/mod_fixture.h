// A small ProTracker module made by the tests: four patterns of 64 rows, 6 ticks on even rows and
// 5 on odd ones, tempo 128 set on row 0 of every pattern, one short sample, and the order list
// 1, 0, 0, 2, 0, 0, 1, 3, 0, 0 with restart byte 127. Each pattern plays its note at its own pitch.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace fixture {

inline constexpr int kPatterns = 4;
inline constexpr int kRows = 64;
inline constexpr std::array<std::uint8_t, 10> kOrders{1, 0, 0, 2, 0, 0, 1, 3, 0, 0};
inline constexpr std::size_t kSignatureOffset = 1080;
inline constexpr std::size_t kSampleBytes = 2000;

struct ModOptions {
    std::string_view signature = "M.K.";
    int channels = 4;  // 8 for "8CHN"
};

inline void putWord(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value >> 8);  // big-endian
    out += static_cast<char>(value & 0xFF);
}

// One pattern cell: sample number, Amiga period, effect and parameter.
inline void putCell(std::string& out, int sample, int period, int effect, int parameter) {
    out += static_cast<char>((sample & 0xF0) | (period >> 8));
    out += static_cast<char>(period & 0xFF);
    out += static_cast<char>(((sample & 0x0F) << 4) | effect);
    out += static_cast<char>(parameter);
}

inline void putSampleHeader(std::string& out, std::size_t bytes) {
    out.append(22, '\0');  // name
    putWord(out, static_cast<std::uint16_t>(bytes / 2));
    out += '\0';                  // fine-tune
    out += '\x40';                // volume 64
    putWord(out, 0);              // loop start
    putWord(out, bytes ? 1 : 0);  // loop length 1 word: no loop
}

inline void putPattern(std::string& out, int pattern, int channels) {
    static constexpr std::array<int, kPatterns> kPeriods{428, 381, 339, 320};
    constexpr int kSetSpeed = 0xF;
    for (int row = 0; row < kRows; ++row) {
        putCell(out, 0, 0, kSetSpeed, row % 2 == 0 ? 6 : 5);
        putCell(out, 0, 0, row == 0 ? kSetSpeed : 0, row == 0 ? 128 : 0);
        const bool note = row % 4 == 0;
        putCell(out, note ? 1 : 0, note ? kPeriods[pattern] : 0, 0, 0);
        for (int channel = 3; channel < channels; ++channel)
            putCell(out, 0, 0, 0, 0);
    }
}

inline std::string makeMod(const ModOptions& options = {}) {
    std::string out(20, '\0');  // title
    putSampleHeader(out, kSampleBytes);
    for (int sample = 2; sample <= 31; ++sample)
        putSampleHeader(out, 0);
    out += static_cast<char>(kOrders.size());
    out += static_cast<char>(127);  // restart byte
    std::array<char, 128> orders{};
    for (std::size_t k = 0; k < kOrders.size(); ++k)
        orders[k] = static_cast<char>(kOrders[k]);
    out.append(orders.data(), orders.size());
    out += options.signature;
    for (int pattern = 0; pattern < kPatterns; ++pattern)
        putPattern(out, pattern, options.channels);
    for (std::size_t k = 0; k < kSampleBytes; ++k)  // a decaying sine, 8-bit signed
        out +=
            static_cast<char>(std::lround(100.0 * std::sin(static_cast<double>(k) * 0.2) *
                                          (1.0 - static_cast<double>(k) / double(kSampleBytes))));
    return out;
}

}  // namespace fixture
