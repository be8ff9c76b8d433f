// Shapes for drawing the picture: outlines made of lines, curves and ellipses, turned into masks
// of subsamples (kSub x kSub per pixel) so that edges can be anti-aliased by coverage.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen::draw {

constexpr int kSub = 8;  // subsamples per pixel along each axis
constexpr int kWidth = 320;
constexpr int kHeight = 200;

struct Point {
    double x, y;  // in pixels; (0, 0) is the top-left corner of the top-left pixel
};

using Contour = std::vector<Point>;

// An outline built from a start point by straight and curved pieces.
class Path {
  public:
    explicit Path(Point start) : points_{start} {}
    Path& line(Point to);
    Path& curve(Point control1, Point control2, Point to);  // cubic Bezier
    const Contour& points() const { return points_; }

  private:
    Contour points_;
};

// An ellipse with radii rx, ry, turned by `degrees` (clockwise on screen).
Contour ellipse(Point centre, double rx, double ry, double degrees = 0);

// A rectangle from (x0, y0) to (x1, y1) with its corners rounded by the radii, given clockwise
// from the top-left corner.
struct Corners {
    double topLeft, topRight, bottomRight, bottomLeft;
};
Contour roundedBox(double x0, double y0, double x1, double y1, Corners radii);
Contour roundedBox(double x0, double y0, double x1, double y1, double radius);

// A straight bar of the given width from a to b, with square ends.
Contour bar(Point a, Point b, double width);

// 0 at both ends of a stroke (t = 0 and 1), 1 in its middle: for strokes that swell and taper.
double swell(double t);

// A rectangle of subsamples, [x0, x1) x [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// A set of subsamples of the 320 x 200 picture, stored inside its bounding box.
class Mask {
  public:
    Mask() = default;

    // The inside of closed contours (nonzero winding), each contour closing back to its start.
    static Mask filled(const std::vector<Contour>& contours);
    static Mask filled(const Contour& contour) { return filled(std::vector<Contour>{contour}); }
    // A brush stroke along an open line, `width(t)` pixels wide at the fraction t of its length
    // (0 at the start, 1 at the end), with round ends.
    static Mask stroked(const Contour& line, const std::function<double(double)>& width);
    static Mask stroked(const Contour& line, double width);

    Mask operator|(const Mask& other) const;
    Mask operator&(const Mask& other) const;
    Mask operator-(const Mask& other) const;

    // The subsamples at least `pixels` inside the mask (erosion by a disc).
    Mask shrunk(double pixels) const;
    // The subsamples within `pixels` of the mask (dilation by a disc).
    Mask grown(double pixels) const;
    // The mask moved by a whole number of subsamples.
    Mask moved(double dxPixels, double dyPixels) const;

    bool contains(int sx, int sy) const;
    const Box& box() const { return box_; }

  private:
    Mask(Box box);
    std::uint8_t& at(int sx, int sy) { return bits_[(sy - box_.y0) * width() + (sx - box_.x0)]; }
    int width() const { return box_.x1 - box_.x0; }
    Mask combined(const Mask& other, Box box, bool (*keep)(bool, bool)) const;
    Mask distanceThreshold(double pixels, bool inside) const;

    Box box_;
    std::vector<std::uint8_t> bits_;
};

}  // namespace assetgen::draw
