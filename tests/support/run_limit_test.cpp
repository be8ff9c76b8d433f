#include "support/run_limit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using support::LimitedMachine;

// A scene that never ends: it waits for retrace after retrace.
void waitForever(platform::Machine& machine) {
    for (;;)
        machine.waitRetrace();
}

TEST(RunLimit, StopsARunThatNeverEndsAtTheLimitAndFailsTheTestOnce) {
    LimitedMachine machine({}, 100);
    EXPECT_NONFATAL_FAILURE(
        {
            EXPECT_THROW(waitForever(machine.vm), platform::QuitRequested);
            EXPECT_TRUE(machine.vm.quitRequested());  // and stays stopped, with no new failure
        },
        "the run did not end within 100 retraces");
    EXPECT_EQ(machine.vm.retrace(), 100);
}

TEST(RunLimit, KeepsTheMachinesOwnStopRequest) {
    bool closed = false;
    LimitedMachine machine({.stopRequested = [&closed] { return closed; }}, 100);
    machine.vm.waitRetrace();
    EXPECT_FALSE(machine.vm.quitRequested());
    closed = true;
    EXPECT_THROW(waitForever(machine.vm), platform::QuitRequested);
    EXPECT_EQ(machine.vm.retrace(), 1);  // no failure: the run ended before the limit
}

}  // namespace
