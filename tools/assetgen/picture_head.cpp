// The cartoon head: a white face in profile looking right, round black ears, two eyes and a
// black nose; the mouth and the hat are drawn by their own files.
#include "assetgen/picture.h"
#include "assetgen/picture_parts.h"

namespace assetgen {
namespace {

using draw::Contour;
using draw::ellipse;
using draw::Mask;
using draw::Path;
using draw::Point;

constexpr double kLine = 1.6;           // the face's outline on its top and left
constexpr Point kLineWeight{0.6, 0.8};  // extra weight towards the bottom right

void drawFace(Canvas& canvas) {
    const Mask face = faceShape();
    canvas.paint(face.grown(kLine) | face.moved(kLineWeight.x, kLineWeight.y).grown(kLine + 0.2),
                 Ink::Line);
    canvas.paint(face, Ink::White);
    // The brim throws a shadow on the face below it, and the face turns away from the light
    // along its lower back.
    canvas.paint(face & brimShape().moved(1.5, 3.5), Ink::FaceShade);
    canvas.paint(face - face.moved(2.5, -2.5), Ink::FaceShade);
}

void drawEars(Canvas& canvas) {
    const Mask far = Mask::filled(ellipse({97, 136}, 9.5, 9.5));
    const Mask near = Mask::filled(ellipse({112, 144}, 12.5, 12.5));
    canvas.paint(far, Ink::Line);
    // A thin white gap keeps the near ear apart from the far one behind it.
    canvas.paint(near.grown(1.2) & far, Ink::White);
    canvas.paint(near, Ink::Line);
    const Contour sheen = Path({104, 146}).curve({103, 140}, {106, 136}, {111, 135}).points();
    canvas.paint(Mask::stroked(sheen, [](double t) { return 0.6 + 1.2 * draw::swell(t); }),
                 Ink::FaceShade);
}

struct Eye {
    Point centre;
    double rx, ry;
    Point pupil;
    double pupilRx, pupilRy;
    Point glint;  // the centre of one pixel of the pupil, left white
};

constexpr double kEyeLine = 1.7;
constexpr Eye kLeftEye{{180, 143.9}, 5.4, 6.1, {182.2, 145}, 3, 4.1, {181.5, 143.5}};
constexpr Eye kRightEye{{195.8, 143}, 5.9, 8.4, {198.3, 144.2}, 3, 4.4, {197.5, 142.5}};

// The lid line of the shut eye, sloping down from the eye's left edge to its right edge.
Contour lidLine(const Eye& eye) {
    const double left = eye.centre.x - eye.rx - 1, right = eye.centre.x + eye.rx + 1;
    return Path({left, eye.centre.y + 0.1})
        .curve({eye.centre.x - 2, eye.centre.y + 0.55}, {eye.centre.x + 2, eye.centre.y + 0.8},
               {right, eye.centre.y + 1.15})
        .points();
}

void drawEye(Canvas& canvas, const Eye& eye, bool shut) {
    const Mask white = Mask::filled(ellipse(eye.centre, eye.rx, eye.ry));
    canvas.paint(white.grown(kEyeLine), Ink::Line);
    canvas.paint(white, Ink::White);
    if (shut) {
        const Contour lid = lidLine(eye);
        Contour below = lid;
        below.push_back({lid.back().x, eye.centre.y + eye.ry + 2});
        below.push_back({lid.front().x, eye.centre.y + eye.ry + 2});
        canvas.paint(white & Mask::filled(below), Ink::ShutWhite);
        canvas.paint(Mask::stroked(lid, 2.1) & white.grown(kEyeLine), Ink::Line);
        return;
    }
    canvas.paint(Mask::filled(ellipse(eye.pupil, eye.pupilRx, eye.pupilRy)), Ink::Line);
    canvas.paint(Mask::filled(ellipse(eye.glint, 0.62, 0.62)), Ink::White);
}

void drawNose(Canvas& canvas) {
    canvas.paint(Mask::filled(ellipse({217, 155}, 8.2, 7, -15)), Ink::Line);
    canvas.paint(Mask::filled(ellipse({214, 151.5}, 2.3, 1.5, -25)), Ink::White);
}

}  // namespace

Mask faceShape() {
    return Mask::filled(Path({110, 129})
                            .curve({101, 136}, {97, 147}, {98, 158})
                            .curve({99, 171}, {107, 181}, {121, 186})
                            .curve({134, 190.6}, {152, 191.1}, {168, 190.8})
                            .curve({180, 190.5}, {188, 187.5}, {192, 181.5})
                            .curve({195, 176.5}, {201, 172}, {207, 170.5})
                            .curve({211, 169.5}, {214, 167.5}, {216, 164})
                            .line({212, 147})
                            .curve({207, 142}, {204, 137}, {203, 129})
                            .curve({199, 116}, {130, 114}, {110, 129})
                            .points());
}

void drawHead(Canvas& canvas, const FaceLook& look) {
    drawFace(canvas);
    drawEars(canvas);
    drawEye(canvas, kLeftEye, look.eyeShut);
    drawEye(canvas, kRightEye, false);
    drawNose(canvas);
    drawMouth(canvas, look.tongue);
    drawHat(canvas);
}

}  // namespace assetgen
