// The scenes the script calls, one unit each (face.cpp, writer.cpp, dissolve.cpp, dots.cpp,
// figure.cpp, sincos.cpp). Each works on the shared state and the machine's screen and leaves
// the values that later scenes read.
#pragma once

#include <cstdint>
#include <span>

#include "core/state.h"
#include "platform/machine.h"

namespace effects {

// ---- Sine and cosine tables ----------------------------------------------------------------
void calcsincos(core::State& state);  // sini[c], cosi[c] = sin, cos of c * pi / 90

// ---- Face animation --------------------------------------------------------------------------
void copyEye(core::State& state, std::span<const std::uint8_t, 256> sprite);    // into EYEJOKU
void copyTongue(core::State& state, std::span<const std::uint8_t, 792> frame);  // into KIELIJOKU
// Each: one retrace wait, then the sprite at its place (eye: columns 172..187, rows 136..151;
// tongue: columns 151..186, rows 137..158).
void draweye(platform::Machine& machine, const core::State& state);
void drawtongue(platform::Machine& machine, const core::State& state);

// ---- Text writer ------------------------------------------------------------------------------
void fontSetup(core::State& state);  // introfnt into FONTTITAULU
enum class WriteMode { RandomReveal, AtOnce };
// Line 1..15 of the text table; top row of the cells, left column of position 1, ink colour.
// Random reveal takes exactly 18 frames; at once takes none and leaves `i` at 18.
void writeline(platform::Machine& machine, core::State& state, int line, std::uint16_t top,
               std::uint16_t left, std::uint8_t colour, WriteMode mode);
// The greetings page's three bands: rows 0..19 colour 2, 20..178 colour 14, 179..199 colour 2.
void greetingsBands(platform::FrameBuffer& screen);

// ---- Grid dissolve ------------------------------------------------------------------------------
// A pause of 100 ms, then every 10 x 10 cell lowered by one in a random order, shown building up
// over a few frames.
void dissolvegrid(platform::Machine& machine, core::State& state);

// ---- Rotating dot object ---------------------------------------------------------------------
void loadDotObject(core::State& state);                          // the 26 points of the M
void dotObject(platform::Machine& machine, core::State& state);  // 172 + 400 + 299 frames
void whitenDotColour(core::State& state);  // entry 15 := (63, 63, 63), in memory only

// ---- Wire-frame figure -------------------------------------------------------------------------
void calc3d(core::State& state);
void dotheheilutus(core::State& state);
void drawcube(platform::FrameBuffer& screen, const core::State& state);
// Colours, set-up, fade-in (49 frames), hold until `i` reaches 800, fade-out (49 frames).
void figureScene(platform::Machine& machine, core::State& state);

}  // namespace effects
