#include "intro/text_lines.h"

#include <array>
#include <cstdint>

#include "effects/writer.h"

namespace intro {
namespace {

using effects::WriteMode;
constexpr WriteMode kReveal = WriteMode::RandomReveal;
constexpr WriteMode kAtOnce = WriteMode::AtOnce;

// A line's top row, the left column of its position 1, its ink colour and its mode.
struct Placement {
    std::uint16_t top = 0;
    std::uint16_t left = 0;
    std::uint8_t colour = 0;
    WriteMode mode = kAtOnce;
};

// Lines 1 and 2 the opening title, 3..6 the credits, 7 the greetings heading and 8..14 the
// greetings one slot of 17 rows lower, 15 the closing line.
constexpr std::array<Placement, 15> kPlacements{{
    {35, 8, 39, kReveal},
    {53, 8, 39, kReveal},
    {7, 8, 2, kReveal},
    {24, 8, 2, kReveal},
    {41, 8, 2, kReveal},
    {58, 8, 2, kReveal},
    {24, 8, 10, kAtOnce},
    {58, 8, 10, kAtOnce},
    {75, 8, 10, kAtOnce},
    {92, 8, 10, kAtOnce},
    {109, 8, 10, kAtOnce},
    {126, 8, 10, kAtOnce},
    {143, 8, 10, kAtOnce},
    {160, 8, 10, kAtOnce},
    {95, 20, 2, kAtOnce},
}};

}  // namespace

void writeLines(platform::Machine& machine, core::State& state, int first, int last) {
    for (int line = first; line <= last; ++line) {
        const Placement& p = kPlacements.at(static_cast<std::size_t>(line - 1));
        effects::writeline(machine, state, line, p.top, p.left, p.colour, p.mode);
    }
}

}  // namespace intro
