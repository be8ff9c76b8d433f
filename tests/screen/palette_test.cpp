#include "screen/palette.h"

#include <gtest/gtest.h>

namespace {

using core::Rgb;

TEST(Makebanks, ScalesBankZeroIntoThreeDarkerBanksRoundingHalvesUp) {
    core::State state;
    for (auto& entry : state.paletti)
        entry = {1, 2, 3};
    state.paletti[4] = {43, 33, 17};
    state.paletti[11] = {15, 10, 5};
    state.paletti[3] = {5, 15, 55};  // halves at 0.1: 0.5, 1.5, 5.5
    screen::makebanks(state);
    EXPECT_EQ(state.paletti[36], (Rgb{34, 20, 10}));
    EXPECT_EQ(state.paletti[68], (Rgb{26, 7, 3}));
    EXPECT_EQ(state.paletti[100], (Rgb{17, 3, 2}));
    EXPECT_EQ(state.paletti[107], (Rgb{6, 1, 1}));
    EXPECT_EQ(state.paletti[99], (Rgb{2, 2, 6}));
    for (int entry : {0, 31, 128, 255})
        EXPECT_EQ(state.paletti[entry], (Rgb{1, 2, 3})) << entry;
}

TEST(Fadestep, MovesEachListedComponentOneUnitAndReportsChange) {
    core::State state;
    state.paletti[5] = {10, 20, 30};
    state.paletti[6] = {1, 1, 1};
    state.apured = 12, state.apugreen = 20, state.apublue = 0;
    state.apured2 = 1, state.apugreen2 = 1, state.apublue2 = 1;
    const screen::FadeEntry entries[] = {{5, screen::FadeTarget::A}, {6, screen::FadeTarget::B}};
    state.eimuutoksia = true;
    screen::fadestep(state, entries);
    EXPECT_EQ(state.paletti[5], (Rgb{11, 20, 29}));
    EXPECT_EQ(state.paletti[6], (Rgb{1, 1, 1}));
    EXPECT_FALSE(state.eimuutoksia);

    state.paletti[5] = {12, 20, 0};
    state.eimuutoksia = true;
    screen::fadestep(state, entries);
    EXPECT_TRUE(state.eimuutoksia);
}

}  // namespace
