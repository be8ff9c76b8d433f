#include "assetgen/song_format.h"

#include <algorithm>
#include <stdexcept>

namespace assetgen::mod {
namespace {

// Periods of the 36 notes C-1..B-3 at fine-tune 0.
constexpr std::array<std::uint16_t, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  //
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  //
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

constexpr double kPalClock = 7093789.2;

int semitoneOf(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            return -1;
    }
}

void put16(Bytes& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

void require(bool ok, const std::string& what) {
    if (!ok)
        throw std::invalid_argument("module: " + what);
}

void writeHeader(Bytes& out, const Song& song) {
    require(song.names.size() <= kSampleSlots && song.samples.size() <= kSampleSlots,
            "too many sample slots");
    for (std::size_t slot = 0; slot < kSampleSlots; ++slot) {
        const std::size_t at = 20 + 30 * slot;
        if (slot < song.names.size()) {
            require(song.names[slot].size() <= kNameLength, "name too long: " + song.names[slot]);
            std::copy(song.names[slot].begin(), song.names[slot].end(), out.begin() + at);
        }
        const bool used = slot < song.samples.size();
        const std::size_t bytes = used ? song.samples[slot].data.size() : 0;
        require(bytes % 2 == 0 && bytes < 0x20000, "sample length");
        put16(out, at + 22, static_cast<std::uint16_t>(bytes / 2));
        out[at + 25] = used ? song.samples[slot].volume : 0;
        put16(out, at + 28, 1);  // repeat length of one word: no loop
    }
    require(!song.order.empty() && song.order.size() <= kOrderSlots, "order list length");
    out[950] = static_cast<std::uint8_t>(song.order.size());
    out[951] = song.restart;
    for (std::size_t k = 0; k < song.order.size(); ++k) {
        require(song.order[k] < song.patterns.size(), "order names a missing pattern");
        out[952 + k] = song.order[k];
    }
    const std::string_view signature = "M.K.";
    std::copy(signature.begin(), signature.end(), out.begin() + 1080);
}

void appendCell(Bytes& out, const Cell& cell) {
    out.push_back(static_cast<std::uint8_t>((cell.sample & 0xF0) | (cell.period >> 8)));
    out.push_back(static_cast<std::uint8_t>(cell.period & 0xFF));
    out.push_back(static_cast<std::uint8_t>(((cell.sample & 0x0F) << 4) | cell.effect));
    out.push_back(cell.param);
}

}  // namespace

std::uint16_t periodOf(std::string_view note) {
    const bool shaped = note.size() == 3 && (note[1] == '-' || note[1] == '#');
    const bool sharp = shaped && note[1] == '#';
    const int semitone = shaped ? semitoneOf(note[0]) : -1;
    const int octave = shaped ? note[2] - '1' : -1;
    if (semitone < 0 || octave < 0 || octave > 2 || (sharp && (semitone == 4 || semitone == 11)))
        throw std::invalid_argument("not a note: " + std::string(note));
    return kPeriods[static_cast<std::size_t>(semitone + (sharp ? 1 : 0) + 12 * octave)];
}

double rateOf(std::string_view note) {
    return kPalClock / (2.0 * periodOf(note));
}

Bytes writeModule(const Song& song) {
    Bytes out(1084, 0);
    writeHeader(out, song);
    for (const Pattern& pattern : song.patterns)
        for (int row = 0; row < kRows; ++row)
            for (const Track& track : pattern)
                appendCell(out, track[static_cast<std::size_t>(row)]);
    for (const Sample& sample : song.samples)
        for (std::int8_t value : sample.data)
            out.push_back(static_cast<std::uint8_t>(value));
    return out;
}

}  // namespace assetgen::mod
