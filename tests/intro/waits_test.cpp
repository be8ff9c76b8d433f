#include "intro/waits.h"

#include <gtest/gtest.h>

#include "machines/virtual/virtual_machine.h"

namespace {

using music::Position;
using platform::VirtualMachine;

// A song whose rows run on one after another from (order, row) `start`, each lasting ten
// pauses of the virtual machine.
struct FakeSong {
    VirtualMachine vm;
    int start = 0;  // order * 64 + row
    Position at(std::int64_t time) const {
        const int n = start + static_cast<int>(time / (10 * VirtualMachine::kPauseUnits));
        return {.order = static_cast<std::uint8_t>(n / 64),
                .row = static_cast<std::uint8_t>(n % 64)};
    }
    intro::PositionQuery query() {
        return [this] { return at(vm.now()); };
    }
    Position now() const { return at(vm.now()); }
    std::int64_t rowsPassed() const { return vm.now() / (10 * VirtualMachine::kPauseUnits); }
};

constexpr int pos(int order, int row) {
    return order * 64 + row;
}

TEST(Waits, WaitstartEndsOnItsRowOrAtTheNextPosition) {
    struct Case {
        int start;
        std::uint8_t row;
        Position end;
    };
    for (const Case c : {Case{pos(0, 0), 16, {0, 16}}, Case{pos(0, 17), 16, {1, 0}},
                         Case{pos(0, 16), 16, {0, 16}}, Case{pos(2, 5), 16, {2, 5}}}) {
        FakeSong song{.start = c.start};
        intro::waitstart(song.vm, song.query(), c.row);
        EXPECT_EQ(song.now(), c.end) << c.start;
    }
}

TEST(Waits, WaitposEndsAtOnceWhenThePositionHasBegun) {
    FakeSong late{.start = pos(2, 30)};
    intro::waitpos(late.vm, late.query(), 2);
    EXPECT_EQ(late.vm.now(), 0);
    FakeSong early{.start = pos(1, 60)};
    intro::waitpos(early.vm, early.query(), 2);
    EXPECT_EQ(early.now(), (Position{2, 0}));
}

TEST(Waits, WaitaheadCountsRowsModulo64) {
    struct Case {
        int start;
        std::uint8_t rows;
        Position end;
    };
    for (const Case c :
         {Case{pos(0, 61), 4, {1, 1}}, Case{pos(0, 63), 2, {1, 1}}, Case{pos(3, 10), 4, {3, 14}}}) {
        FakeSong song{.start = c.start};
        intro::waitahead(song.vm, song.query(), c.rows);
        EXPECT_EQ(song.now(), c.end) << c.start;
    }
}

TEST(Waits, WaitchangesCountsTheWrapLikeAnyChange) {
    FakeSong song{.start = pos(0, 62)};
    intro::waitchanges(song.vm, song.query(), 4);
    EXPECT_EQ(song.now(), (Position{1, 2}));
    EXPECT_EQ(song.rowsPassed(), 4);
}

TEST(Waits, EveryReplyIsTestedSoAOneRowWindowIsNotMissed) {
    // Rows that last a single pause: the wait must still stop on the awaited one.
    int polls = 0;
    VirtualMachine vm;
    intro::waitstart(
        vm,
        [&] {
            return Position{0, static_cast<std::uint8_t>(polls++)};
        },
        16);
    EXPECT_EQ(polls, 17);
}

}  // namespace
