// Facts of the committed eye and tongue sprites: they match the picture where they must, use
// the right colours, and the moving parts stay where the show expects them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <span>

#include "core/assets.h"

namespace {

constexpr int kEyeLeft = 172, kEyeTop = 136, kEyeSide = 16;
constexpr int kMouthLeft = 148, kMouthTop = 175, kMouthWidth = 36, kMouthHeight = 22;

std::uint8_t picture(int x, int y) {
    return core::assets::intromk()[y * 320 + x];
}

// Eye sprites are stored backwards: pixel (x, y) is byte 255 - (16 y + x).
std::uint8_t eye(std::span<const std::uint8_t, 256> sprite, int x, int y) {
    return sprite[255 - (kEyeSide * y + x)];
}

std::uint8_t mouth(int frame, int x, int y) {
    return core::assets::kieli(frame)[kMouthWidth * y + x];
}

template <std::size_t N>
std::set<int> coloursOf(std::span<const std::uint8_t, N> sprite) {
    return {sprite.begin(), sprite.end()};
}

TEST(EyeSprites, OpenEyeIsThePicturesEyeSquare) {
    for (int y = 0; y < kEyeSide; ++y)
        for (int x = 0; x < kEyeSide; ++x)
            ASSERT_EQ(eye(core::assets::eopen(), x, y), picture(kEyeLeft + x, kEyeTop + y))
                << "at " << x << "," << y;
}

TEST(EyeSprites, ColoursOfTheOpenAndTheShutEye) {
    EXPECT_EQ(coloursOf(core::assets::eopen()), (std::set<int>{1, 2, 23, 27}));
    EXPECT_EQ(coloursOf(core::assets::eclosed()), (std::set<int>{1, 2, 23, 27, 255}));
}

// The shut eye keeps the upper outline (above the lid only the pupil turns white), draws its lid
// across rows 7 to 9 and whitens the part below in colour 255; some sixty pixels change in all.
TEST(EyeSprites, ShutEyeChangesOnlyTheLidAndBelow) {
    int changed = 0;
    for (int y = 0; y < kEyeSide; ++y)
        for (int x = 0; x < kEyeSide; ++x) {
            const std::uint8_t shut = eye(core::assets::eclosed(), x, y);
            const std::uint8_t open = eye(core::assets::eopen(), x, y);
            changed += shut != open;
            if (y < 7 && shut != open) {
                EXPECT_EQ(shut, 23) << "at " << x << "," << y;
            }
            if (shut == 255) {
                EXPECT_GT(y, 7) << "at " << x;
            }
        }
    EXPECT_GE(changed, 50);
    EXPECT_LE(changed, 75);
}

TEST(EyeSprites, LidRunsFromTheEyesLeftEdgeToItsRightEdge) {
    const auto dark = [](int x) {
        for (int y = 7; y <= 9; ++y)
            if (eye(core::assets::eclosed(), x, y) == 27)
                return true;
        return false;
    };
    int left = kEyeSide, right = -1;
    for (int x = 0; x < kEyeSide; ++x)
        if (dark(x)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    for (int x = left; x <= right; ++x)
        EXPECT_TRUE(dark(x)) << "gap in the lid at column " << x;
    EXPECT_GE(right - left, 12);
}

TEST(TongueSprites, MouthAtRestIsThePicturesMouthArea) {
    for (int y = 0; y < kMouthHeight; ++y)
        for (int x = 0; x < kMouthWidth; ++x)
            ASSERT_EQ(mouth(1, x, y), picture(kMouthLeft + x, kMouthTop + y))
                << "at " << x << "," << y;
}

TEST(TongueSprites, ColoursOfTheThreeFrames) {
    const std::set<int> rest{1, 2, 12, 13, 14, 15, 23, 25, 26, 27};
    std::set<int> out = rest;
    out.insert(7);
    EXPECT_EQ(coloursOf(core::assets::kieli(1)), rest);
    EXPECT_EQ(coloursOf(core::assets::kieli(2)), out);
    EXPECT_EQ(coloursOf(core::assets::kieli(3)), out);
}

// Over the face the frames must join the unchanged picture around them without a seam; the
// tongue itself reaches the bottom rows (frame 2) and the left edge (frame 3).
TEST(TongueSprites, TongueReachesItsEdgesAndLeavesTheOthersAlone) {
    for (int frame : {2, 3}) {
        for (int x = 0; x < kMouthWidth; ++x)
            EXPECT_EQ(mouth(frame, x, 0), mouth(1, x, 0)) << "frame " << frame << " top " << x;
        for (int y = 0; y < kMouthHeight; ++y)
            EXPECT_EQ(mouth(frame, kMouthWidth - 1, y), mouth(1, kMouthWidth - 1, y))
                << "frame " << frame << " right " << y;
    }
    const auto bottomRowChanges = [](int frame) {
        int n = 0;
        for (int x = 0; x < kMouthWidth; ++x)
            n += mouth(frame, x, kMouthHeight - 2) != mouth(1, x, kMouthHeight - 2);
        return n;
    };
    const auto leftColumnChanges = [](int frame) {
        int n = 0;
        for (int y = 0; y < kMouthHeight; ++y)
            n += mouth(frame, 0, y) != mouth(1, 0, y);
        return n;
    };
    EXPECT_GT(bottomRowChanges(2), 0);
    EXPECT_GT(bottomRowChanges(3), 0);
    EXPECT_EQ(leftColumnChanges(2), 0);
    EXPECT_GT(leftColumnChanges(3), 0);
}

}  // namespace
