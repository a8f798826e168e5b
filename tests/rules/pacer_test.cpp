/*
 * Checks WaitSeconds and WaitUntil against an InstantPacer, which advances a virtual Clock and
 * records each step instead of sleeping. Waits are split into event-delivering slices of at most
 * 0.01 seconds unless WholeWaits asks for each wait in one step. AppClosing ends a wait without a
 * step.
 */
#include <gtest/gtest.h>

#include "rules/app_state.h"
#include "rules/pacer.h"
#include "rules/waits.h"

namespace {

class WaitsOnInstantPacer : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPacer(&Pacer);
        // AppClosing is a shared global, so it is cleared both before and after each test; a test
        // that sets it then affects no other.
        AppClosing = false;
    }
    void TearDown() override {
        InstallPacer(nullptr);
        AppClosing = false;
    }
    InstantPacer Pacer;
};

TEST_F(WaitsOnInstantPacer, WaitMovesOnlyTheVirtualClockInShortSlices) {
    WaitSeconds(2.0);
    EXPECT_NEAR(Pacer.Clock, 2.0, 1e-9);
    ASSERT_FALSE(Pacer.Steps.empty());
    for (const auto& step : Pacer.Steps) {
        EXPECT_LE(step.Seconds, 0.0100001);
        EXPECT_TRUE(step.DeliverEvents);
    }
}

TEST_F(WaitsOnInstantPacer, WaitsInARowEndEvenWhenTheLastSliceIsBelowTheClocksResolution) {
    // The third wait of 0.08 seconds ends 1.4e-17 short of 0.24, half the
    // clock's resolution there.
    for (int i = 0; i < 4; ++i) WaitSeconds(0.08);
    EXPECT_NEAR(Pacer.Clock, 0.32, 1e-9);
    // 0.32 seconds in 0.01-second slices needs 32 steps; a wait that kept taking ever-smaller
    // remainder slices would exceed 40.
    EXPECT_LT(Pacer.Steps.size(), 40u);
}

TEST_F(WaitsOnInstantPacer, ZeroWaitStillLetsEventsRunOnce) {
    WaitSeconds(0.0);
    ASSERT_EQ(Pacer.Steps.size(), 1u);
    EXPECT_TRUE(Pacer.Steps[0].DeliverEvents);
}

TEST_F(WaitsOnInstantPacer, AHeadlessPacerTakesEachWaitWholeAndStillEndsIt) {
    Pacer.WholeWaits = true;
    Pacer.Clock = 0.16;  // where the clock's resolution leaves sums short
    for (int i = 0; i < 4; ++i) WaitSeconds(0.08);
    EXPECT_NEAR(Pacer.Clock, 0.48, 1e-9);
    EXPECT_LE(Pacer.Steps.size(), 8u);
    Pacer.Steps.clear();
    WaitSeconds(0.9);
    ASSERT_EQ(Pacer.Steps.size(), 1u);
    EXPECT_DOUBLE_EQ(Pacer.Steps[0].Seconds, 0.9);
    // A condition that never holds makes WaitUntil return false after its 2.0 seconds, so the
    // clock moves 0.9 + 2.0 past 0.48.
    EXPECT_FALSE(WaitUntil([] { return false; }, 2.0));
    EXPECT_NEAR(Pacer.Clock, 0.48 + 2.9, 1e-9);
    Pacer.Steps.clear();
    WaitSeconds(0.0);
    EXPECT_EQ(Pacer.Steps.size(), 1u);
    AppClosing = true;
    WaitSeconds(5.0);
    // The count stays at the one step from the zero wait: the closing app added none.
    EXPECT_EQ(Pacer.Steps.size(), 1u);
}

TEST_F(WaitsOnInstantPacer, ClosingAppEndsTheWaitAtOnce) {
    AppClosing = true;
    WaitSeconds(5.0);
    EXPECT_TRUE(Pacer.Steps.empty());
}

}  // namespace
