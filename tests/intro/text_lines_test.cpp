// Where the show writes the lines of the text table.
#include <gtest/gtest.h>

#include "effects/writer.h"
#include "intro/text_lines.h"
#include "support/scene_rig.h"

namespace {

struct Placement {
    int line;
    std::uint16_t top, left;
    std::uint8_t colour;
};

// The writer's fifteen uses: the opening title, the credits, the greetings heading, the seven
// greetings a slot lower, the closing line.
const Placement kPlacements[] = {
    {1, 35, 8, 39},   {2, 53, 8, 39},   {3, 7, 8, 2},     {4, 24, 8, 2},    {5, 41, 8, 2},
    {6, 58, 8, 2},    {7, 24, 8, 10},   {8, 58, 8, 10},   {9, 75, 8, 10},   {10, 92, 8, 10},
    {11, 109, 8, 10}, {12, 126, 8, 10}, {13, 143, 8, 10}, {14, 160, 8, 10}, {15, 95, 20, 2},
};

TEST(TextLines, EachLineStandsAtItsPlaceInItsColour) {
    for (const Placement& p : kPlacements) {
        support::SceneRig shown, expected;
        effects::fontSetup(shown.state);
        effects::fontSetup(expected.state);
        intro::writeLines(shown.vm, shown.state, p.line, p.line);
        effects::writeline(expected.vm, expected.state, p.line, p.top, p.left, p.colour,
                           effects::WriteMode::AtOnce);
        EXPECT_EQ(shown.vm.frameBuffer(), expected.vm.frameBuffer()) << "line " << p.line;
    }
}

}  // namespace
