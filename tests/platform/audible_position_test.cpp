#include "platform/audible_position.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using platform::AudiblePosition;
using std::chrono::nanoseconds;

TEST(AudiblePosition, MovesAt48kHzFromItsAnchorWithinWhatWasPulled) {
    constexpr nanoseconds ms{1'000'000};
    AudiblePosition position;
    position.anchor(-2048, 0 * ms);  // a device holding two buffers, nothing handed yet
    EXPECT_EQ(position.heard(5 * ms), -2048 + 5 * 48);
    position.pulled(1024);
    position.anchor(1024 - 2048, 21 * ms);
    EXPECT_EQ(position.heard(21 * ms), -1024);  // the first frames are still on their way
    EXPECT_EQ(position.heard(42 * ms), 1024 - 2048 + 21 * 48);
    position.pulled(1024);
    position.anchor(0, 43 * ms);
    EXPECT_EQ(position.heard(53 * ms), 480);
    EXPECT_EQ(position.heard(500 * ms), 2047);  // a late device: never beyond the last pulled
    position.pulled(1024);
    position.anchor(1000, 501 * ms);            // a re-anchor that would go back
    EXPECT_EQ(position.heard(501 * ms), 2047);  // holds
    EXPECT_EQ(position.heard(531 * ms), 1000 + 30 * 48);
}

}  // namespace
