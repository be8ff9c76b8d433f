// Previews of the font and the text table: the 42 glyphs enlarged on a pixel grid, and the 15
// text lines drawn with the font the way the intro's writer places them (cells 17 pixels apart).
#include <cstdint>
#include <vector>

#include "assetgen/preview.h"
#include "common/png.h"

namespace assetgen {
namespace {

constexpr int kGlyphCount = 42;
constexpr int kSide = 16;
constexpr int kFirstCode = 81;
constexpr int kLineCount = 15;
constexpr int kLineLength = 18;
constexpr int kCellPitch = 17;

struct Rgb {
    std::uint8_t r, g, b;
};

class Image {
  public:
    Image(int width, int height, Rgb fill)
        : width_(width), height_(height), rgb_(3 * width * height) {
        fillRect(0, 0, width, height, fill);
    }

    void fillRect(int left, int top, int w, int h, Rgb colour) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x)
                set(x, y, colour);
    }

    void set(int x, int y, Rgb colour) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        std::uint8_t* p = &rgb_[3 * (y * width_ + x)];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
    }

    bool write(const std::string& path) const { return png::writeRgb(path, width_, height_, rgb_); }

  private:
    int width_, height_;
    std::vector<std::uint8_t> rgb_;
};

// Pixel (x, y) of glyph g is ink when its byte, stored in reverse order, is exactly 1.
bool inkAt(const Bytes& font, int g, int x, int y) {
    const std::size_t glyphStart = static_cast<std::size_t>(g) * kSide * kSide;
    return font[glyphStart + kSide * kSide - 1 - (kSide * y + x)] == 1;
}

bool writeFontSheet(const std::string& path, const Bytes& font) {
    constexpr int kColumns = 7, kScale = 7, kGap = 10;
    constexpr int kCellSize = kSide * kScale;
    constexpr int kRows = (kGlyphCount + kColumns - 1) / kColumns;
    const Rgb ink{20, 20, 30}, paper{250, 250, 245}, margin{215, 225, 240}, grid{190, 190, 190};
    Image sheet(kGap + kColumns * (kCellSize + kGap), kGap + kRows * (kCellSize + kGap),
                {120, 120, 130});
    for (int g = 0; g < kGlyphCount; ++g) {
        const int left = kGap + (g % kColumns) * (kCellSize + kGap);
        const int top = kGap + (g / kColumns) * (kCellSize + kGap);
        sheet.fillRect(left, top, kCellSize, kCellSize, grid);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Column 15 and row 15 are the cell's empty margin: shown tinted.
                const Rgb empty = (x == kSide - 1 || y == kSide - 1) ? margin : paper;
                sheet.fillRect(left + x * kScale, top + y * kScale, kScale - 1, kScale - 1,
                               inkAt(font, g, x, y) ? ink : empty);
            }
    }
    return sheet.write(path);
}

bool writeTextLines(const std::string& path, const Bytes& font, const Bytes& text) {
    constexpr int kLeft = 8, kTop = 4, kScale = 3;
    constexpr int kWidth = 320, kHeight = 2 * kTop + kLineCount * kCellPitch;
    const Rgb ink{255, 230, 120}, background{20, 30, 80};
    Image page(kWidth * kScale, kHeight * kScale, background);
    for (int line = 0; line < kLineCount; ++line)
        for (int pos = 0; pos < kLineLength; ++pos) {
            const int g = text[line * kLineLength + pos] - kFirstCode;
            if (g < 0 || g >= kGlyphCount)
                continue;
            const int left = kLeft + pos * kCellPitch, top = kTop + line * kCellPitch;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    if (inkAt(font, g, x, y))
                        page.fillRect((left + x) * kScale, (top + y) * kScale, kScale, kScale, ink);
        }
    return page.write(path);
}

}  // namespace

bool writeTextPreviews(const std::string& dir, const Blocks& blocks) {
    return writeFontSheet(dir + "/font_sheet.png", blocks.fontti) &&
           writeTextLines(dir + "/text_lines.png", blocks.fontti, blocks.tekstit);
}

}  // namespace assetgen
