// The screen wipes: transitions between the scenes, one step per frame, each frame one retrace
// wait followed directly by its pixel work.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "machine/machine.h"

namespace effects {

void wipe1EdgeIn(platform::Machine& machine, core::State& state);        // 160 frames, +32
void wipe2Squash(platform::Machine& machine, core::State& state);        // 200 frames
void wipe3CrossSweep(platform::Machine& machine, core::State& state);    // 1 + 400 frames
void wipe4CornerReturn(platform::Machine& machine, core::State& state);  // 200 frames, -32
void wipe5CentreOut(platform::Machine& machine, core::State& state);     // 160 frames, -32
// Retrace, upload of the colour table, then the wave levels `ylarivi` and `alarivi`.
void computeWaveLevels(platform::Machine& machine, core::State& state);     // 1 frame
void wipe6WavyCurtains(platform::Machine& machine, core::State& state);     // 120 frames
void wipe7WavyOpening(platform::Machine& machine, core::State& state);      // 70 frames
void wipe8WavyClosing(platform::Machine& machine, core::State& state);      // 75 frames
void wipe9PushDownBar(platform::Machine& machine, core::State& state);      // 160 frames
void wipe10ThreeBandClear(platform::Machine& machine, core::State& state);  // 160 frames

// ---- One frame's pixel work, without its retrace wait ---------------------------------------
// The wipes above call these right after each wait; they can also be called on their own (to
// measure a frame). `rows` is the row-offset table `putptaulu`.

// Wipe 1, frame k = 0..159: columns k and 319 - k one bank up.
void edgeInFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t k);
// Wipe 2, the frame of row r = 199..0: row r copied into the rows below it, (201 - r) / 2 in all.
void squashFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t r);

// Wipe 3's moving lines: row R and column C, each going outward first and then back.
struct CrossSweep {
    std::uint16_t row = 0;
    std::uint16_t column = 0;
    bool rowOutward = true;
    bool columnOutward = true;
};
// Wipe 3, one frame: shifts the row line, then the column line, then moves both on.
void crossSweepFrame(platform::FrameBuffer& screen, const core::RowTable& rows, CrossSweep& sweep);
// Wipe 4, frame j = 1..200: the corner at column 240 - j, row 200 - j, one bank down.
void cornerReturnFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t j);
// Wipe 5, frame k = 0..159: columns 159 - k and 160 + k one bank down.
void centreOutFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t k);

// The wave levels without the frame: `arx` runs on by 0.1 per column, `ylarivi` is
// Round(12 sin(arx) + 64) and `alarivi` lies 147 rows below it.
void waveLevels(core::State& state);

enum class WavyEdges { Curtains, Opening, Closing };  // wipes 6, 7 and 8
// One frame of a wavy wipe: the upper edge over x = 319..0, then the lower edge, each column
// touching at most one pixel and moving its level by one.
void wavyEdgesFrame(platform::FrameBuffer& screen, core::State& state, WavyEdges wipe);

// Wipe 9, frame k = 0..159: rows k + 20..177 move down by one row (frames 158 and 159: nothing).
void pushDownBarFrame(platform::FrameBuffer& screen, const core::RowTable& rows, std::uint16_t k);
// Wipe 10, frame k = 0..159: two columns of each of the three bands cleared to colour 0.
void threeBandClearFrame(platform::FrameBuffer& screen, const core::RowTable& rows,
                         std::uint16_t k);

}  // namespace effects
