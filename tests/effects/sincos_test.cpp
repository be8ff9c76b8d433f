#include <gtest/gtest.h>

#include "effects/sincos.h"

namespace {

core::State tables() {
    core::State state;
    effects::calcsincos(state);
    return state;
}

TEST(SineTables, OneEntryPerTwoDegrees) {
    struct Case {
        int index;
        double sine, cosine;
    };
    const Case cases[] = {
        {0, 0.0, 1.0},                                    // 0 degrees
        {15, 0.5, 0.8660254037844386},                    // 30
        {45, 1.0, 0.0},                                   // 90
        {90, 0.0, -1.0},                                  // 180
        {135, -1.0, 0.0},                                 // 270
        {180, 0.0, 1.0},                                  // 360: the second turn begins
        {359, -0.03489949670250097, 0.9993908270190958},  // 718
    };
    const core::State state = tables();
    for (const Case& c : cases) {
        EXPECT_NEAR(state.sini[c.index], c.sine, 1e-15) << "index " << c.index;
        EXPECT_NEAR(state.cosi[c.index], c.cosine, 1e-15) << "index " << c.index;
    }
    EXPECT_EQ(state.sini[0], 0.0);
    EXPECT_EQ(state.cosi[0], 1.0);
}

TEST(SineTables, SpanTwoTurnsSoTheWrapFrom359To0IsSmooth) {
    const core::State state = tables();
    for (int k = 0; k < 180; ++k) {
        EXPECT_NEAR(state.sini[k], state.sini[k + 180], 1e-13) << "index " << k;
        EXPECT_NEAR(state.cosi[k], state.cosi[k + 180], 1e-13) << "index " << k;
    }
}

}  // namespace
