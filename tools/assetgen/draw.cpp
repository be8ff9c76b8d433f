#include "assetgen/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen::draw {
namespace {

constexpr Box kCanvas{0, 0, kWidth* kSub, kHeight* kSub};
constexpr double kFar = 1e20;  // "no feature here" for the distance transform

Box clipped(Box box) {
    return {std::max(box.x0, kCanvas.x0), std::max(box.y0, kCanvas.y0),
            std::min(box.x1, kCanvas.x1), std::min(box.y1, kCanvas.y1)};
}

Box hull(Box a, Box b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Box overlap(Box a, Box b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box padded(Box box, int by) {
    return {box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by};
}

Box boundsOf(const std::vector<Contour>& contours) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Contour& contour : contours)
        for (Point p : contour) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    return clipped(
        {static_cast<int>(std::floor(x0 * kSub)), static_cast<int>(std::floor(y0 * kSub)),
         static_cast<int>(std::ceil(x1 * kSub)) + 1, static_cast<int>(std::ceil(y1 * kSub)) + 1});
}

// First subsample whose centre lies at or right of the pixel coordinate x.
int firstSubsampleFrom(double x) {
    return static_cast<int>(std::ceil(x * kSub - 0.5));
}

struct Crossing {
    double x;
    int winding;
};

std::vector<Crossing> crossingsAt(const std::vector<Contour>& contours, double y) {
    std::vector<Crossing> crossings;
    for (const Contour& contour : contours)
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const Point p = contour[i];
            const Point q = contour[(i + 1) % contour.size()];
            if ((p.y <= y) == (q.y <= y))
                continue;
            const double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
            crossings.push_back({x, q.y > p.y ? 1 : -1});
        }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    return crossings;
}

// Squared distance transform of one line of samples (Felzenszwalb and Huttenlocher): d[q] is
// the least (q - p)^2 + f[p] over all p.
void distanceLine(const std::vector<double>& f, std::vector<double>& d) {
    const int n = static_cast<int>(f.size());
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    const auto meet = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * q - 2.0 * p);
    };
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
    }
}

// Squared distances, in subsamples, from every sample of a w x h grid to the nearest feature.
std::vector<double> distanceField(std::vector<double> grid, int w, int h) {
    std::vector<double> line, out;
    for (int x = 0; x < w; ++x) {
        line.resize(h);
        out.resize(h);
        for (int y = 0; y < h; ++y)
            line[y] = grid[y * w + x];
        distanceLine(line, out);
        for (int y = 0; y < h; ++y)
            grid[y * w + x] = out[y];
    }
    for (int y = 0; y < h; ++y) {
        line.assign(grid.begin() + y * w, grid.begin() + (y + 1) * w);
        out.resize(w);
        distanceLine(line, out);
        std::copy(out.begin(), out.end(), grid.begin() + y * w);
    }
    return grid;
}

}  // namespace

Path& Path::line(Point to) {
    points_.push_back(to);
    return *this;
}

Path& Path::curve(Point c1, Point c2, Point to) {
    const Point from = points_.back();
    const double length = std::hypot(c1.x - from.x, c1.y - from.y) +
                          std::hypot(c2.x - c1.x, c2.y - c1.y) +
                          std::hypot(to.x - c2.x, to.y - c2.y);
    const int steps = std::max(4, static_cast<int>(length * 2));
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        points_.push_back({a * from.x + b * c1.x + c * c2.x + d * to.x,
                           a * from.y + b * c1.y + c * c2.y + d * to.y});
    }
    return *this;
}

Contour ellipse(Point centre, double rx, double ry, double degrees) {
    const double turn = degrees * std::numbers::pi / 180;
    const int steps = std::max(16, static_cast<int>((rx + ry) * 4));
    Contour points;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * std::numbers::pi * i / steps;
        const double x = rx * std::cos(a), y = ry * std::sin(a);
        points.push_back({centre.x + x * std::cos(turn) - y * std::sin(turn),
                          centre.y + x * std::sin(turn) + y * std::cos(turn)});
    }
    return points;
}

Contour roundedBox(double x0, double y0, double x1, double y1, Corners radii) {
    struct Corner {
        double r, cx, cy, startDegrees;
    };
    const Corner corners[] = {
        {radii.topLeft, x0 + radii.topLeft, y0 + radii.topLeft, 180},
        {radii.topRight, x1 - radii.topRight, y0 + radii.topRight, 270},
        {radii.bottomRight, x1 - radii.bottomRight, y1 - radii.bottomRight, 0},
        {radii.bottomLeft, x0 + radii.bottomLeft, y1 - radii.bottomLeft, 90},
    };
    Contour points;
    for (const Corner& c : corners) {
        const int steps = std::max(1, static_cast<int>(c.r * 2));
        for (int i = 0; i <= steps; ++i) {
            const double a = (c.startDegrees + 90.0 * i / steps) * std::numbers::pi / 180;
            points.push_back({c.cx + c.r * std::cos(a), c.cy + c.r * std::sin(a)});
        }
    }
    return points;
}

Contour roundedBox(double x0, double y0, double x1, double y1, double radius) {
    return roundedBox(x0, y0, x1, y1, {radius, radius, radius, radius});
}

Contour bar(Point a, Point b, double width) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double nx = -(b.y - a.y) / length * width / 2, ny = (b.x - a.x) / length * width / 2;
    return {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
}

double swell(double t) {
    return std::sin(t * std::numbers::pi);
}

Mask::Mask(Box box)
    : box_(box), bits_(box.empty() ? 0 : std::size_t(box.x1 - box.x0) * (box.y1 - box.y0), 0) {
    if (box_.empty())
        box_ = {};
}

bool Mask::contains(int sx, int sy) const {
    if (sx < box_.x0 || sx >= box_.x1 || sy < box_.y0 || sy >= box_.y1)
        return false;
    return bits_[(sy - box_.y0) * width() + (sx - box_.x0)] != 0;
}

Mask Mask::filled(const std::vector<Contour>& contours) {
    Mask mask(boundsOf(contours));
    for (int sy = mask.box_.y0; sy < mask.box_.y1; ++sy) {
        const std::vector<Crossing> crossings = crossingsAt(contours, (sy + 0.5) / kSub);
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].winding;
            if (winding == 0)
                continue;
            const int from = std::max(firstSubsampleFrom(crossings[i].x), mask.box_.x0);
            const int to = std::min(firstSubsampleFrom(crossings[i + 1].x), mask.box_.x1);
            for (int sx = from; sx < to; ++sx)
                mask.at(sx, sy) = 1;
        }
    }
    return mask;
}

Mask Mask::stroked(const Contour& line, const std::function<double(double)>& width) {
    std::vector<double> along{0};
    for (std::size_t i = 1; i < line.size(); ++i)
        along.push_back(along.back() +
                        std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y));
    const double total = std::max(along.back(), 1e-9);
    double widest = 0;
    for (double d : along)
        widest = std::max(widest, width(d / total));
    std::vector<Contour> extent{line};
    Box box = boundsOf(extent);
    Mask mask(clipped(padded(box, static_cast<int>(std::ceil(widest * kSub / 2)) + 1)));
    const auto stamp = [&](Point c, double radius) {
        const double r = radius * kSub;
        const double cx = c.x * kSub - 0.5, cy = c.y * kSub - 0.5;
        const int y0 = std::max(mask.box_.y0, static_cast<int>(std::ceil(cy - r)));
        const int y1 = std::min(mask.box_.y1 - 1, static_cast<int>(std::floor(cy + r)));
        for (int sy = y0; sy <= y1; ++sy) {
            const double half = std::sqrt(std::max(0.0, r * r - (sy - cy) * (sy - cy)));
            const int x0 = std::max(mask.box_.x0, static_cast<int>(std::ceil(cx - half)));
            const int x1 = std::min(mask.box_.x1 - 1, static_cast<int>(std::floor(cx + half)));
            for (int sx = x0; sx <= x1; ++sx)
                mask.at(sx, sy) = 1;
        }
    };
    const double step = 1.0 / kSub;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const double length = along[i + 1] - along[i];
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int k = 0; k < pieces; ++k) {
            const double f = double(k) / pieces;
            const Point p{line[i].x + f * (line[i + 1].x - line[i].x),
                          line[i].y + f * (line[i + 1].y - line[i].y)};
            stamp(p, width((along[i] + f * length) / total) / 2);
        }
    }
    stamp(line.back(), width(1) / 2);
    return mask;
}

Mask Mask::stroked(const Contour& line, double width) {
    return stroked(line, [width](double) { return width; });
}

Mask Mask::combined(const Mask& other, Box box, bool (*keep)(bool, bool)) const {
    Mask out(box);
    for (int sy = out.box_.y0; sy < out.box_.y1; ++sy)
        for (int sx = out.box_.x0; sx < out.box_.x1; ++sx)
            out.at(sx, sy) = keep(contains(sx, sy), other.contains(sx, sy));
    return out;
}

Mask Mask::operator|(const Mask& other) const {
    return combined(other, hull(box_, other.box_), [](bool a, bool b) { return a || b; });
}

Mask Mask::operator&(const Mask& other) const {
    return combined(other, overlap(box_, other.box_), [](bool a, bool b) { return a && b; });
}

Mask Mask::operator-(const Mask& other) const {
    return combined(other, box_, [](bool a, bool b) { return a && !b; });
}

Mask Mask::distanceThreshold(double pixels, bool inside) const {
    const double reach = pixels * kSub;
    const Box grid = padded(box_, static_cast<int>(std::ceil(reach)) + 2);
    const int w = grid.x1 - grid.x0, h = grid.y1 - grid.y0;
    // Features: the subsamples outside the mask for shrinking, inside it for growing.
    std::vector<double> f(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f[y * w + x] = contains(grid.x0 + x, grid.y0 + y) != inside ? 0 : kFar;
    const std::vector<double> d = distanceField(std::move(f), w, h);
    Mask out(inside ? box_ : clipped(grid));
    for (int sy = out.box_.y0; sy < out.box_.y1; ++sy)
        for (int sx = out.box_.x0; sx < out.box_.x1; ++sx) {
            const double d2 = d[(sy - grid.y0) * w + (sx - grid.x0)];
            out.at(sx, sy) = inside ? d2 > reach * reach : d2 <= reach * reach;
        }
    return out;
}

Mask Mask::shrunk(double pixels) const {
    return box_.empty() ? *this : distanceThreshold(pixels, true);
}

Mask Mask::grown(double pixels) const {
    return box_.empty() ? *this : distanceThreshold(pixels, false);
}

Mask Mask::moved(double dxPixels, double dyPixels) const {
    const int dx = static_cast<int>(std::lround(dxPixels * kSub));
    const int dy = static_cast<int>(std::lround(dyPixels * kSub));
    Mask out(clipped({box_.x0 + dx, box_.y0 + dy, box_.x1 + dx, box_.y1 + dy}));
    for (int sy = out.box_.y0; sy < out.box_.y1; ++sy)
        for (int sx = out.box_.x0; sx < out.box_.x1; ++sx)
            out.at(sx, sy) = contains(sx - dx, sy - dy);
    return out;
}

}  // namespace assetgen::draw
