// The intro's shared values, under the names the rest of the code and its readers know them by.
// One plain struct that the script owns and hands to each scene: a test can build one, run a
// single scene on it and look at what the scene left behind.
//
// Widths are those of the original program: 16-bit unsigned words wrap as words, colour
// components are bytes of 0..63, coordinates of the 3-D scenes are doubles.
//
// The names are Finnish; a glossary:
//   paletti      palette (the working colour table)   putptaulu   row table ("put pixel" table)
//   sini, cosi   sine, cosine                          gushere     "GUS here": sound chosen
//   apu...       helper: apured.. the fade targets, apux, apuy the dot object's offset
//   eimuutoksia  "no changes": the last fade pass changed nothing
//   kx, ky, kz   angles (kulma)                        heilutus    waving
//   px, py, pz   points; rx, ry their screen positions (oldrx, oldry: the frame before)
//   per          perspective                           zoom        projection scale
//   ylarivi      upper row (the upper wave edge)       alarivi     lower row (the lower one)
//   FONTTITAULU  font table                            EYEJOKU, KIELIJOKU  the eye, the tongue
//   xlc, xhc     low and high column counters          i           counter
// The show's routines keep their names too, as written: rasteri (wait for the retrace),
// setpalette, pset, line, makebanks, fadestep, calcsincos, draweye, drawtongue, writeline,
// dissolvegrid, calc3d, dotheheilutus (waving), drawcube, the music waits waitstart, waitpos,
// waitahead and waitchanges, script and ending; its player's Play, Position and Stop are the
// methods `play`, `position` and `stop`. So do its data blocks (graffat, fontti, silmat, kielet,
// piisi, tekstit) and the pieces it reads from them (intromk the picture, intropal its palette,
// introfnt the font, eclosed and eopen the eyes, kieli a tongue frame, tune the module), in
// core/assets.h. Every other name follows the naming rule in CONTRIBUTING.md.
#pragma once

#include <array>
#include <cstdint>

#include "core/assets.h"

namespace core {

// One colour record (`p1`): red, green, blue, each 0..63.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A whole colour table (`p2`): 256 records in index order, 768 bytes.
using Palette = std::array<Rgb, 256>;
static_assert(sizeof(Palette) == 768);

// Row-offset table: entry y holds y * 320, the offset of row y in the frame buffer.
using RowTable = std::array<std::uint16_t, 200>;

inline constexpr int kPoints = 31;  // point storage shared by the two 3-D scenes

struct State {
    // Screen access: the row table and the working colour table.
    RowTable putptaulu{};
    Palette paletti{};

    // Sine and cosine of 2k degrees for k = 0..359 (two full turns).
    std::array<double, 360> sini{};
    std::array<double, 360> cosi{};

    // Pseudo-random generator state.
    std::uint32_t seed = 0;

    // Outcome of the start-up dialog.
    bool gushere = false;

    // Scratch words that several scenes use; some pass a value on (`i` from the greetings page
    // to the figure's hold phase, `xhc` set afresh by each of its users).
    std::uint16_t i = 0;
    std::uint16_t xlc = 0;
    std::uint16_t xhc = 0;

    // Fade targets A and B, and whether the last fade pass changed nothing.
    std::uint8_t apured = 0, apugreen = 0, apublue = 0;
    std::uint8_t apured2 = 0, apugreen2 = 0, apublue2 = 0;
    bool eimuutoksia = false;

    // Screen offset of the dot object, set by the palette step before the credits.
    std::uint16_t apux = 0;
    std::uint16_t apuy = 0;

    // Points, screen positions and angles shared by the dot object and the figure.
    std::array<double, kPoints> px{}, py{}, pz{};
    std::array<std::uint16_t, kPoints> rx{}, ry{}, oldrx{}, oldry{};
    std::uint16_t kx = 0, ky = 0, kz = 0;

    // The figure's waving directions (true = z increasing; points 9..17 used), its perspective
    // factor and its projection scale.
    std::array<bool, 19> heilutus{};
    std::int16_t per = 0;
    double zoom = 0.0;

    // Wave levels of the upper and lower wavy edges, carried through three wipes.
    std::array<std::uint16_t, 320> ylarivi{};
    std::array<std::uint16_t, 320> alarivi{};

    // Working copy of the font (`FONTTITAULU`, 42 glyphs of 256 bytes).
    std::array<std::uint8_t, core::assets::kFonttiBytes> FONTTITAULU{};

    // Sprite buffers of the face animation: the eye (256 bytes) and the tongue frame (792 bytes
    // used of 793).
    std::array<std::uint8_t, 256> EYEJOKU{};
    std::array<std::uint8_t, 793> KIELIJOKU{};
};

}  // namespace core
