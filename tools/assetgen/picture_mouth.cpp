// The open mouth with its tongue: at rest inside the mouth, or stuck out over the lower lip,
// first down to the right and then, stretched further, curling down to the left.
#include <functional>

#include "assetgen/picture_parts.h"

namespace assetgen {
namespace {

using draw::Contour;
using draw::ellipse;
using draw::Mask;
using draw::Path;

constexpr double kTongueLine = 1.2;
constexpr double kChinLine = 189;  // below this the tongue hangs out over the chin  // below this
                                   // the tongue hangs over the sky

Contour mouthOutline() {
    return Path({152, 177})
        .curve({160, 175.8}, {172, 175.4}, {181.5, 176})
        .curve({181, 181.5}, {175, 186}, {166.5, 186})
        .curve({158.5, 186}, {153, 182}, {152, 177})
        .points();
}

// The crease at the mouth's left corner, thickest in its middle.
void drawCrease(Canvas& canvas) {
    const Contour crease =
        Path({151, 173.5}).curve({148.6, 175.5}, {148.6, 178.5}, {150.6, 180.5}).points();
    canvas.paint(Mask::stroked(crease, [](double t) { return 0.7 + 0.8 * draw::swell(t); }),
                 Ink::Line);
}

// The tongue lying in the mouth, its far part in shade.
void drawRestingTongue(Canvas& canvas, const Mask& inside) {
    const Mask body = Mask::filled(ellipse({167, 185}, 9, 4)) & inside;
    canvas.paint(body, [](double, double y) { return y > 185.5 ? Ink::TongueShade : Ink::Tongue; });
}

struct OutTongue {
    Contour middle;                       // from the root in the mouth to the tip
    std::function<double(double)> width;  // along the middle, 0 at the root, 1 at the tip
};

// Both tongues widen from the root towards the rounded tip.
OutTongue outTongue(int frame) {
    if (frame == 2)
        return {Path({166.5, 181}).curve({169, 184}, {172.5, 187}, {174.5, 190}).points(),
                [](double t) { return 7.5 + 3.5 * t; }};
    return {Path({166.5, 181})
                .curve({171, 184}, {173.5, 188.5}, {168.5, 190.3})
                .curve({163, 191.6}, {157, 191}, {153.5, 189.5})
                .points(),
            [](double t) { return 7.5 + 2.5 * draw::swell(t) + 0.5 * t; }};
}

// A tongue out of the mouth: outlined, shaded on its lower right, with a groove down its middle
// and a light rim where it hangs over the sky.
void drawOutTongue(Canvas& canvas, int frame) {
    const OutTongue tongue = outTongue(frame);
    const Mask body = Mask::stroked(tongue.middle, tongue.width);
    canvas.paint(body.grown(kTongueLine), Ink::Line);
    canvas.paint(body, Ink::Tongue);
    canvas.paint(body - body.moved(-1.5, -1.5), Ink::TongueShade);
    const Mask hanging = Mask::filled(draw::roundedBox(140, kChinLine, 190, 200, 0));
    canvas.paint((body - body.moved(1.2, 0)) & hanging, Ink::TongueGloss);
    const Contour groove(tongue.middle.begin() + tongue.middle.size() * 2 / 5,
                         tongue.middle.begin() + tongue.middle.size() * 17 / 20);
    canvas.paint(Mask::stroked(groove, [](double t) { return 0.2 + 0.8 * draw::swell(t); }) &
                     body.shrunk(1.5),
                 Ink::TongueShade);
}

}  // namespace

void drawMouth(Canvas& canvas, int tongue) {
    const Mask mouth = Mask::filled(mouthOutline());
    canvas.paint(mouth.grown(0.7), Ink::Line);
    drawCrease(canvas);
    if (tongue == 1)
        drawRestingTongue(canvas, mouth.shrunk(1.2));
    else
        drawOutTongue(canvas, tongue);
}

}  // namespace assetgen
