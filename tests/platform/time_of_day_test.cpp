/*
 * Checks the time parser with one full time, one without hundredths, and near misses that must
 * give no value.
 */
#include "platform/time_of_day.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using platform::parseTimeOfDay;

TEST(TimeOfDay, ParsesTwoDigitFieldsInTheirRangesOrNotAtAll) {
    const auto time = parseTimeOfDay("23:59:58.07");
    // An empty result ends the test here, before the fields are read through it.
    ASSERT_TRUE(time);
    EXPECT_EQ((std::vector<int>{time->hours, time->minutes, time->seconds, time->hundredths}),
              (std::vector<int>{23, 59, 58, 7}));
    EXPECT_EQ(parseTimeOfDay("01:02:03")->hundredths, 0);
    // 24, 60 and 60 are one past their ranges; "+1" and "-1" have two characters, but a sign is
    // not a digit.
    for (std::string_view bad :
         {"24:00:00.00", "12:60:00.00", "12:00:60.00", "12:00:00.100", "1:00:00.00", "12-00-00.00",
          "12:00:00.", "aa:bb:cc.dd", "+1:00:00.00", "12:00:00.-1"})
        EXPECT_FALSE(parseTimeOfDay(bad)) << bad;
}

}  // namespace
