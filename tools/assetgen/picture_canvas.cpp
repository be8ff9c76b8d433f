#include "assetgen/picture_canvas.h"

#include <array>
#include <cmath>

namespace assetgen {
namespace {

using draw::kHeight;
using draw::kSub;
using draw::kWidth;

constexpr int kInks = static_cast<int>(Ink::Count);

constexpr std::array<std::uint8_t, kInks> kSolid{15, 27, 7, 8, 27, 23, 2, 255,
                                                 4,  5,  6, 3, 12, 13, 7};

struct Stop {
    std::uint8_t index;
    double at;  // 0 at the family's light end, 1 at its dark end
};

struct Member {
    Ink ink;
    double at;
};

// A run of colours between inks that meet: a pixel covered by members of one family gets the
// stop nearest to the mean position of its subsamples. Positions follow the colours' brightness
// (the tongue's follow their red).
struct Family {
    std::vector<Member> members;
    std::vector<Stop> blends;
};

const std::vector<Family>& families() {
    static const std::vector<Family> all{
        {{{Ink::Sky, 0}, {Ink::Line, 1}}, {{25, 0.35}, {26, 0.69}}},
        {{{Ink::Sky, 0}, {Ink::TitleLine, 1}}, {{16, 0.35}, {17, 0.69}}},
        {{{Ink::White, 0}, {Ink::ShutWhite, 0}, {Ink::FaceShade, 0.35}, {Ink::Line, 1}},
         {{2, 0.35}, {1, 0.68}}},
        {{{Ink::Pink, 0}, {Ink::PinkShade, 0.35}, {Ink::TitleLine, 1}}, {{8, 0.35}, {9, 0.69}}},
        {{{Ink::HatLight, 0},
          {Ink::HatMid, 0.18},
          {Ink::HatShade, 0.35},
          {Ink::HatDark, 0.5},
          {Ink::Line, 1}},
         {{5, 0.18}, {6, 0.35}, {3, 0.5}, {11, 0.68}, {10, 0.86}}},
        {{{Ink::HatLight, 0}, {Ink::HatMid, 0}, {Ink::Sky, 1}}, {{20, 0.33}, {21, 0.67}}},
        {{{Ink::HatShade, 0}, {Ink::HatDark, 0}, {Ink::Sky, 1}}, {{18, 0.33}, {19, 0.67}}},
        {{{Ink::TongueGloss, 0}, {Ink::Tongue, 0.12}, {Ink::TongueShade, 0.42}, {Ink::Line, 1}},
         {{12, 0.12}, {13, 0.42}, {14, 0.73}}},
    };
    return all;
}

const Member* memberOf(const Family& family, Ink ink) {
    for (const Member& m : family.members)
        if (m.ink == ink)
            return &m;
    return nullptr;
}

const Family* familyOf(Ink a, Ink b) {
    for (const Family& family : families())
        if (memberOf(family, a) && memberOf(family, b))
            return &family;
    return nullptr;
}

using Counts = std::array<int, kInks>;

// The colour of a pixel covered by several inks of one family.
std::uint8_t blendIn(const Family& family, const Counts& counts) {
    double sum = 0;
    int covered = 0;
    for (const Member& m : family.members) {
        sum += m.at * counts[int(m.ink)];
        covered += counts[int(m.ink)];
    }
    const double at = sum / covered;
    std::uint8_t best = 0;
    double bestDistance = 2;
    int bestCount = 0;
    const auto consider = [&](std::uint8_t index, double stop, int count) {
        const double distance = std::abs(stop - at);
        if (distance < bestDistance - 1e-9 ||
            (distance < bestDistance + 1e-9 && count > bestCount)) {
            best = index;
            bestDistance = distance;
            bestCount = count;
        }
    };
    for (const Member& m : family.members)
        if (counts[int(m.ink)] > 0)
            consider(kSolid[int(m.ink)], m.at, counts[int(m.ink)]);
    for (const Stop& s : family.blends)
        consider(s.index, s.at, 0);
    return best;
}

}  // namespace

Canvas::Canvas() : inks_(std::size_t(kWidth) * kSub * kHeight * kSub, Ink::Sky) {}

void Canvas::paint(const draw::Mask& mask, Ink ink) {
    paint(mask, [ink](double, double) { return ink; });
}

void Canvas::paint(const draw::Mask& mask, const std::function<Ink(double, double)>& shade) {
    const draw::Box& box = mask.box();
    for (int sy = box.y0; sy < box.y1; ++sy)
        for (int sx = box.x0; sx < box.x1; ++sx)
            if (mask.contains(sx, sy))
                inks_[std::size_t(sy) * kWidth * kSub + sx] =
                    shade((sx + 0.5) / kSub, (sy + 0.5) / kSub);
}

std::uint8_t Canvas::colourOf(int px, int py) const {
    Counts counts{};
    for (int sy = py * kSub; sy < (py + 1) * kSub; ++sy)
        for (int sx = px * kSub; sx < (px + 1) * kSub; ++sx)
            ++counts[int(inks_[std::size_t(sy) * kWidth * kSub + sx])];
    int first = 0, second = -1;
    for (int ink = 1; ink < kInks; ++ink)
        if (counts[ink] > counts[first])
            first = ink;
    for (int ink = 0; ink < kInks; ++ink)
        if (ink != first && counts[ink] > 0 && (second < 0 || counts[ink] > counts[second]))
            second = ink;
    if (second < 0)
        return kSolid[first];
    const Family* family = familyOf(Ink(first), Ink(second));
    return family ? blendIn(*family, counts) : kSolid[first];
}

Bytes Canvas::resolve() const {
    Bytes picture(std::size_t(kWidth) * kHeight);
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
            picture[std::size_t(py) * kWidth + px] = colourOf(px, py);
    return picture;
}

}  // namespace assetgen
