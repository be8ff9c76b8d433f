#include "assetgen/song_notation.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen::mod {
namespace {

std::vector<std::string_view> tokensOf(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \n\t", at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(" \n\t", at), text.size());
        const std::string_view token = text.substr(at, end - at);
        if (token != "|")
            tokens.push_back(token);
        at = end;
    }
    return tokens;
}

[[noreturn]] void badToken(std::string_view token, std::string_view why) {
    throw std::invalid_argument("track: " + std::string(why) + ": \"" + std::string(token) + "\"");
}

void applyEffect(Cell& cell, std::string_view token, std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.size() != 3 || error != std::errc() || end != digits.data() + digits.size())
        badToken(token, "effect is not three hex digits");
    cell.effect = static_cast<std::uint8_t>(value >> 8);
    cell.param = static_cast<std::uint8_t>(value & 0xFF);
}

void applySound(Cell& cell, std::string_view token, std::string_view sound, std::uint8_t sample,
                std::span<const Hit> hits) {
    const auto hit = std::find_if(hits.begin(), hits.end(),
                                  [&](const Hit& candidate) { return candidate.name == sound; });
    try {
        cell.sample = hit != hits.end() ? hit->sample : sample;
        cell.period = periodOf(hit != hits.end() ? hit->note : sound);
    } catch (const std::invalid_argument&) {
        badToken(token, "neither a note nor a hit");
    }
}

Cell parseCell(std::string_view token, const Cell& previous, std::uint8_t sample,
               std::span<const Hit> hits) {
    Cell cell;
    if (token == ".")
        return cell;
    if (token == "=") {
        if (!previous.hasEffect())
            badToken(token, "no effect to repeat");
        cell.effect = previous.effect;
        cell.param = previous.param;
        return cell;
    }
    const std::size_t colon = token.find(':');
    const std::string_view sound = token.substr(0, colon);
    if (!sound.empty())
        applySound(cell, token, sound, sample, hits);
    if (colon != std::string_view::npos)
        applyEffect(cell, token, token.substr(colon + 1));
    return cell;
}

}  // namespace

Track parseTrack(std::string_view text, std::uint8_t sample, std::span<const Hit> hits) {
    const std::vector<std::string_view> tokens = tokensOf(text);
    if (tokens.size() != kRows)
        throw std::invalid_argument("track: " + std::to_string(tokens.size()) +
                                    " rows instead of 64, starting \"" +
                                    std::string(text.substr(0, 40)) + "\"");
    Track track;
    for (std::size_t row = 0; row < track.size(); ++row)
        track[row] = parseCell(tokens[row], row > 0 ? track[row - 1] : Cell{}, sample, hits);
    return track;
}

}  // namespace assetgen::mod
