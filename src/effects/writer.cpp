// The text writer: 16 x 16 glyphs from the font copy, drawn transparently (ink only where the
// glyph byte is exactly 1), either revealed one random position per frame or all at once.
#include "effects/writer.h"

#include <algorithm>
#include <array>

#include "core/assets.h"
#include "core/random.h"
#include "screen/screen.h"

namespace effects {

namespace {

constexpr std::uint16_t kFirstCode = 81;  // "Q", glyph 0
constexpr std::uint16_t kLastCode = 122;  // "z", glyph 41
constexpr std::uint16_t kGlyphBytes = 256;
constexpr std::uint16_t kCellPitch = 17;  // 16 pixels of glyph and one empty column
constexpr std::uint8_t kInk = 1;

struct Pen {
    std::uint16_t top;
    std::uint16_t left;
    std::uint8_t colour;
};

// Offsets are 16-bit words, as the frame buffer's addresses are; an offset past the visible page
// (a cell hanging off the bottom) lands in memory nobody shows, so it is dropped here.
void plot(platform::FrameBuffer& frame, std::uint16_t offset, std::uint8_t colour) {
    if (offset < frame.size())
        frame[offset] = colour;
}

// Draws position `position` (1..18). The glyph is stored back to front: its first byte is the
// cell's bottom-right pixel.
void drawPosition(platform::FrameBuffer& frame, const core::State& state, TextLine text,
                  std::uint16_t position, const Pen& pen) {
    const std::uint16_t code = text[position - 1];
    if (code < kFirstCode || code > kLastCode)
        return;
    const std::uint16_t across = static_cast<std::uint16_t>((position - 1) * kCellPitch);
    std::uint16_t glyphByte = static_cast<std::uint16_t>((code - kFirstCode) * kGlyphBytes);
    for (int y = 15; y >= 0; --y)
        for (int x = 15; x >= 0; --x, ++glyphByte)
            if (state.FONTTITAULU[glyphByte] == kInk)
                plot(frame, static_cast<std::uint16_t>((pen.top + y) * 320 + x + pen.left + across),
                     pen.colour);
}

// Picks positions 1..18 at random until each has been revealed once; a repeated pick draws
// nothing and costs no frame. `i` is the position, as the writer's scratch word.
void revealRandomly(platform::Machine& machine, core::State& state, TextLine text, const Pen& pen) {
    std::array<bool, kLineLength> hidden;  // still to reveal, by position
    hidden.fill(true);
    int revealed = 0;
    while (revealed != kLineLength) {
        state.i = static_cast<std::uint16_t>(core::randomBelow(state.seed, kLineLength) + 1);
        if (!hidden[state.i - 1])
            continue;
        hidden[state.i - 1] = false;
        ++revealed;
        drawPosition(machine.frameBuffer(), state, text, state.i, pen);
        screen::rasteri(machine);
    }
}

void writeAtOnce(platform::FrameBuffer& frame, core::State& state, TextLine text, const Pen& pen) {
    for (std::uint16_t position = 1; position <= kLineLength; ++position) {
        state.i = position;
        drawPosition(frame, state, text, position, pen);
    }
}

}  // namespace

void fontSetup(core::State& state) {
    std::ranges::copy(core::assets::introfnt(), state.FONTTITAULU.begin());
}

void writeText(platform::Machine& machine, core::State& state, TextLine text, std::uint16_t top,
               std::uint16_t left, std::uint8_t colour, WriteMode mode) {
    const Pen pen{.top = top, .left = left, .colour = colour};
    if (mode == WriteMode::RandomReveal)
        revealRandomly(machine, state, text, pen);
    else
        writeAtOnce(machine.frameBuffer(), state, text, pen);
}

void writeline(platform::Machine& machine, core::State& state, int line, std::uint16_t top,
               std::uint16_t left, std::uint8_t colour, WriteMode mode) {
    writeText(machine, state, core::assets::tekstitLine(line), top, left, colour, mode);
}

void greetingsBands(platform::FrameBuffer& screen) {
    const auto row = [&screen](int y) { return screen.begin() + y * platform::kScreenWidth; };
    std::fill(row(0), row(20), std::uint8_t{2});
    std::fill(row(20), row(179), std::uint8_t{14});
    std::fill(row(179), screen.end(), std::uint8_t{2});
}

}  // namespace effects
