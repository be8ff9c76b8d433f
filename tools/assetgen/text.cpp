// The text table: the 15 lines of the intro, 18 characters each, stored one after another.
// The lines are written in the font's code: a..z show the capitals A..Z, Q..Z the digits
// 1..9 and 0, and [ \ ] ^ _ ` the marks . ' - ? , ! in that order; a blank shows nothing.
// The names in the credits and greetings are all made up, except the one credit that names
// the people who wrote the library that plays our music.
#include <array>
#include <string_view>

#include "assetgen/blocks.h"

namespace assetgen {
namespace {

constexpr std::size_t kLineLength = 18;

constexpr std::array<std::string_view, 15> kLines = {
    "welcome  to  a new",   // WELCOME  TO  A NEW
    "intro by kromb ```",   // INTRO BY KROMB !!!
    "code_gfx and music",   // CODE,GFX AND MUSIC
    "by kromb[         ",   // BY KROMB.
    "gus]player by     ",   // GUS-PLAYER BY
    "folks of openmpt[ ",   // FOLKS OF OPENMPT.
    "greets to[[[      ",   // GREETS TO...
    "all of neon toad[ ",   // ALL OF NEON TOAD.
    "all of jellycode  ",   // ALL OF JELLYCODE
    "vimbo of krakbit  ",   // VIMBO OF KRAKBIT
    "sqook of tapemoth ",   // SQOOK OF TAPEMOTH
    "zorp of fluxgoat  ",   // ZORP OF FLUXGOAT
    "melka of bitmould ",   // MELKA OF BITMOULD
    "you               ",   // YOU
    "that\\s all folks` ",  // THAT'S ALL FOLKS!
};

// Every character is a blank or has a glyph (codes 81..122).
constexpr bool isTableLine(std::string_view line) {
    if (line.size() != kLineLength)
        return false;
    for (char c : line)
        if (c != ' ' && (c < 'Q' || c > 'z'))
            return false;
    return true;
}

constexpr bool allTableLines() {
    for (std::string_view line : kLines)
        if (!isTableLine(line))
            return false;
    return true;
}
static_assert(allTableLines(), "every line is 18 characters, each a blank or a glyph code");

}  // namespace

Bytes makeText() {
    Bytes text;
    text.reserve(kLines.size() * kLineLength);
    for (std::string_view line : kLines)
        text.insert(text.end(), line.begin(), line.end());
    return text;
}

}  // namespace assetgen
