#include <gtest/gtest.h>

#include "rules/app_state.h"
#include "rules/pacer.h"
#include "rules/waits.h"

namespace {

class WaitsOnInstantPacer : public ::testing::Test {
protected:
    void SetUp() override {
        InstallPacer(&Pacer);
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

TEST_F(WaitsOnInstantPacer, ZeroWaitStillLetsEventsRunOnce) {
    WaitSeconds(0.0);
    ASSERT_EQ(Pacer.Steps.size(), 1u);
    EXPECT_TRUE(Pacer.Steps[0].DeliverEvents);
}

TEST_F(WaitsOnInstantPacer, ClosingAppEndsTheWaitAtOnce) {
    AppClosing = true;
    WaitSeconds(5.0);
    EXPECT_TRUE(Pacer.Steps.empty());
}

}  // namespace
