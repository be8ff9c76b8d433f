#include "platform/retrace_timing.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace platform;
using std::chrono::nanoseconds;

TEST(RetraceTiming, RetraceKBeginsAtKSeventiethsOfASecond) {
    constexpr nanoseconds second{1'000'000'000};
    EXPECT_EQ(retraceStart(70), second);
    EXPECT_EQ(retraceStart(1), nanoseconds(14'285'715));  // rounded up to the next tick
    EXPECT_EQ(nextRetrace(nanoseconds(0)), 1);
    EXPECT_EQ(nextRetrace(retraceStart(5) - nanoseconds(1)), 5);
    EXPECT_EQ(nextRetrace(retraceStart(5)), 6);  // at a boundary: the one after
    EXPECT_EQ(currentRetrace(retraceStart(5)), 5);
    EXPECT_EQ(nextRetrace(retraceStart(4'200'000) + second / 2), 4'200'036);  // after 16 hours
}

}  // namespace
