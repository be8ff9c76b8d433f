#include "music/row_log.h"

#include <gtest/gtest.h>

namespace {

using music::Position;
using music::RowLog;

constexpr Position kBefore{.order = 0, .row = music::kBeforeFirstRow};

TEST(RowLog, LooksUpThePositionHeardAtAFrame) {
    RowLog log;
    log.append({.frame = 0, .position = {0, 0}});
    log.append({.frame = 960, .position = {0, 1}});
    log.append({.frame = 5000, .position = {1, 0}});
    const struct {
        std::int64_t frame;
        Position expected;
    } cases[] = {
        {-1, kBefore},  {0, {0, 0}},    {959, {0, 0}},     {960, {0, 1}},
        {4999, {0, 1}}, {5000, {1, 0}}, {1 << 30, {1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(log.at(c.frame), c.expected) << "frame " << c.frame;
}

TEST(RowLog, IsBeforeTheFirstRowUntilTheFirstChange) {
    RowLog log;
    EXPECT_EQ(log.at(0), kBefore);
    log.append({.frame = 32, .position = {0, 0}});
    EXPECT_EQ(log.at(31), kBefore);
    EXPECT_EQ(log.at(32), (Position{0, 0}));
}

TEST(RowLog, StaysBoundedAndKeepsTheRecentChanges) {
    RowLog log;
    const std::int64_t total = 3 * RowLog::kMaxChanges;
    for (std::int64_t k = 0; k < total; ++k)
        log.append(
            {.frame = 100 * k,
             .position = {static_cast<std::uint8_t>(k / 64), static_cast<std::uint8_t>(k % 64)}});
    EXPECT_LE(log.changes().size(), RowLog::kMaxChanges);
    for (std::int64_t k = total - 1000; k < total; ++k)
        EXPECT_EQ(log.at(100 * k + 99).row, k % 64) << k;
}

}  // namespace
