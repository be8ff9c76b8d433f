// Keys from a terminal as the PC delivers them: the common cursor, editing and function keys
// arrive from a terminal as escape sequences and become the PC's two keys, a zero byte and the
// key's scan code. Any other bytes pass through as they are.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::live {

inline constexpr std::uint8_t kEscape = 0x1b;

struct TerminalKey {
    std::string_view sequence;
    std::uint8_t scanCode = 0;
};

// The sequences of the usual terminals (normal and application cursor mode).
inline constexpr std::array<TerminalKey, 30> kTerminalKeys{{
    {"\x1b[A", 72},   {"\x1b[B", 80},   {"\x1b[C", 77},   {"\x1b[D", 75},   {"\x1bOA", 72},
    {"\x1bOB", 80},   {"\x1bOC", 77},   {"\x1bOD", 75},   {"\x1b[H", 71},   {"\x1b[F", 79},
    {"\x1bOH", 71},   {"\x1bOF", 79},   {"\x1b[1~", 71},  {"\x1b[4~", 79},  {"\x1b[2~", 82},
    {"\x1b[3~", 83},  {"\x1b[5~", 73},  {"\x1b[6~", 81},  {"\x1bOP", 59},   {"\x1bOQ", 60},
    {"\x1bOR", 61},   {"\x1bOS", 62},   {"\x1b[15~", 63}, {"\x1b[17~", 64}, {"\x1b[18~", 65},
    {"\x1b[19~", 66}, {"\x1b[20~", 67}, {"\x1b[21~", 68}, {"\x1b[7~", 71},  {"\x1b[8~", 79},
}};

struct DecodedKeys {
    bool needMore = false;           // the bytes so far begin a known sequence: read on
    std::vector<std::uint8_t> keys;  // otherwise the PC keys they stand for
};

// What the bytes read so far from a terminal stand for. `bytes` is either one known sequence,
// the beginning of one (read more, or give up on a timeout with complete = true), or anything
// else, which passes through.
inline DecodedKeys decodeTerminalKeys(std::string_view bytes, bool complete) {
    for (const TerminalKey& key : kTerminalKeys) {
        if (key.sequence == bytes)
            return {.needMore = false, .keys = {0, key.scanCode}};
    }
    const bool prefix = std::ranges::any_of(kTerminalKeys, [bytes](const TerminalKey& key) {
        return key.sequence.size() > bytes.size() && key.sequence.starts_with(bytes);
    });
    if (prefix && !complete)
        return {.needMore = true, .keys = {}};
    return {.needMore = false, .keys = {bytes.begin(), bytes.end()}};
}

}  // namespace platform::live
