#include "capture/pictures.h"

#include <array>
#include <cstdio>

#include "common/png.h"
#include "platform/scanout_colours.h"

namespace capture {
namespace {

constexpr int kFramesPerThumbnail = platform::kRetracesPerSecond;

void writePng(OutputFile& file, const std::vector<std::uint8_t>& png) {
    file.write(png);
    file.close();
}

// A 3 x 5 font for the labels: digits and the colon, one row of three bits per line.
constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kLabelScale = 2;

std::array<std::uint8_t, kGlyphHeight> glyph(char c) {
    static constexpr std::array<std::array<std::uint8_t, kGlyphHeight>, 11> kGlyphs = {{
        {7, 5, 5, 5, 7},  // 0
        {2, 6, 2, 2, 7},  // 1
        {7, 1, 7, 4, 7},  // 2
        {7, 1, 7, 1, 7},  // 3
        {5, 5, 7, 1, 1},  // 4
        {7, 4, 7, 1, 7},  // 5
        {7, 4, 7, 5, 7},  // 6
        {7, 1, 1, 1, 1},  // 7
        {7, 5, 7, 5, 7},  // 8
        {7, 5, 7, 1, 7},  // 9
        {0, 2, 0, 2, 0},  // :
    }};
    return kGlyphs[c == ':' ? 10 : static_cast<std::size_t>(c - '0')];
}

class Canvas {
  public:
    Canvas(int width, int height, std::uint8_t grey)
        : width_(width), height_(height), rgb_(3 * std::size_t(width) * height, grey) {}

    void put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* pixel = &rgb_[3 * (std::size_t(y) * width_ + x)];
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
    }

    void paste(int left, int top, const std::vector<std::uint8_t>& thumb) {
        for (int y = 0; y < ContactSheet::kThumbHeight; ++y)
            for (int x = 0; x < ContactSheet::kThumbWidth; ++x) {
                const std::uint8_t* p =
                    &thumb[3 * (std::size_t(y) * ContactSheet::kThumbWidth + x)];
                put(left + x, top + y, p[0], p[1], p[2]);
            }
    }

    void text(int left, int top, const std::string& label, std::uint8_t grey) {
        for (std::size_t i = 0; i < label.size(); ++i) {
            const auto rows = glyph(label[i]);
            const int glyphLeft = left + int(i) * (kGlyphWidth + 1) * kLabelScale;
            for (int y = 0; y < kGlyphHeight * kLabelScale; ++y)
                for (int x = 0; x < kGlyphWidth * kLabelScale; ++x)
                    if (rows[y / kLabelScale] & (4 >> (x / kLabelScale)))
                        put(glyphLeft + x, top + y, grey, grey, grey);
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& rgb() const { return rgb_; }

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
};

// The picture shrunk to a thumbnail by taking the nearest pixel.
std::vector<std::uint8_t> thumbnail(const platform::Scanout& scanout) {
    std::vector<std::uint8_t> rgb;
    platform::scanoutToRgb(scanout, rgb);
    std::vector<std::uint8_t> thumb;
    thumb.reserve(3 * ContactSheet::kThumbWidth * ContactSheet::kThumbHeight);
    for (int y = 0; y < ContactSheet::kThumbHeight; ++y) {
        const int sourceY = y * platform::kScreenHeight / ContactSheet::kThumbHeight;
        for (int x = 0; x < ContactSheet::kThumbWidth; ++x) {
            const int sourceX = x * platform::kScreenWidth / ContactSheet::kThumbWidth;
            const auto* p = &rgb[3 * (std::size_t(sourceY) * platform::kScreenWidth + sourceX)];
            thumb.insert(thumb.end(), p, p + 3);
        }
    }
    return thumb;
}

std::string minutesAndSeconds(int seconds) {
    const int inMinute = seconds % 60;
    return std::to_string(seconds / 60) + (inMinute < 10 ? ":0" : ":") + std::to_string(inMinute);
}

}  // namespace

std::vector<std::uint8_t> scanoutPng(const platform::Scanout& scanout, png::Effort effort) {
    return png::encodeIndexed(platform::kScreenWidth, platform::kScreenHeight, scanout.pixels,
                              platform::colourBytes<3>(scanout.colours), effort);
}

std::string stillName(const std::string& prefix, std::int64_t frame) {
    char number[32];
    std::snprintf(number, sizeof number, "-%05lld.png", static_cast<long long>(frame));
    return prefix + number;
}

Stills::Stills(const std::string& prefix, const std::vector<std::int64_t>& frames) {
    for (const std::int64_t frame : frames) {
        auto& file = files_[frame];
        if (!file)
            file = std::make_unique<OutputFile>(stillName(prefix, frame));
    }
}

void Stills::frame(std::int64_t index, const platform::Scanout& scanout) {
    const auto found = files_.find(index);
    if (found == files_.end())
        return;
    writePng(*found->second, scanoutPng(scanout));
    ++written_;
}

void Stills::finish(const ShowSummary& show) {
    if (written_ < static_cast<std::int64_t>(files_.size()))
        throw CaptureError("no frame " + std::to_string(files_.rbegin()->first) +
                           " for a still: the show has " + std::to_string(show.frames) +
                           " frames (0 to " + std::to_string(show.frames - 1) + ")");
}

std::vector<OutputFile*> Stills::files() {
    std::vector<OutputFile*> files;
    for (auto& [frame, file] : files_)
        files.push_back(file.get());
    return files;
}

void ContactSheet::frame(std::int64_t index, const platform::Scanout& scanout) {
    if (index % kFramesPerThumbnail == 0)
        thumbnails_.push_back(thumbnail(scanout));
}

void ContactSheet::finish(const ShowSummary&) {
    constexpr int kGap = 6;
    constexpr int kLabelHeight = kGlyphHeight * kLabelScale + 4;
    constexpr int kCellWidth = kThumbWidth + kGap;
    constexpr int kCellHeight = kThumbHeight + kLabelHeight + kGap;
    const int count = static_cast<int>(thumbnails_.size());
    const int rows = (count + kColumns - 1) / kColumns;
    Canvas sheet(kGap + kColumns * kCellWidth, kGap + rows * kCellHeight, 40);
    for (int i = 0; i < count; ++i) {
        const int left = kGap + (i % kColumns) * kCellWidth;
        const int top = kGap + (i / kColumns) * kCellHeight;
        sheet.paste(left, top, thumbnails_[i]);
        sheet.text(left, top + kThumbHeight + 3, minutesAndSeconds(i), 220);
    }
    writePng(file_, png::encodeRgb(sheet.width(), sheet.height(), sheet.rgb()));
}

}  // namespace capture
