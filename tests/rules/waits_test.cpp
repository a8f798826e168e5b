/*
 * Tests the wait helpers through an installed pacer that records each slice and advances a clock
 * instead of sleeping. ClosingPacer adds a timer that sets the global AppClosing flag on a chosen
 * slice. The fixture installs the pacer before each test and removes it afterwards, resetting
 * AppClosing both times because it is shared global state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "rules/app_state.h"
#include "rules/pacer.h"
#include "rules/waits.h"

namespace {

// An instant pacer on which a "timer" sets AppClosing during a given slice.
class ClosingPacer : public InstantPacer {
public:
    // The base slice runs first, so the step count already includes this slice when it is compared
    // with CloseOnSlice.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (static_cast<int>(Steps.size()) == CloseOnSlice) AppClosing = true;
    }
    // With 0, closing never fires once a step has been recorded.
    int CloseOnSlice = 0;
};

class Waits : public ::testing::Test {
protected:
    void SetUp() override {
        AppClosing = false;
        InstallPacer(&Pacer);
    }
    void TearDown() override {
        // The pacer is a fixture member, so it is uninstalled before it is destroyed.
        InstallPacer(nullptr);
        AppClosing = false;
    }
    ClosingPacer Pacer;
};

struct WaitCase {
    std::string Name;
    std::function<void(double)> Wait;
    // Tells whether every slice of this wait should deliver events.
    bool DeliversEvents;
    // Tells whether AppClosing cuts this wait short.
    bool EndsOnClosing;
};

const WaitCase kWaits[] = {
    {"WaitSeconds", WaitSeconds, true, true},
    {"WaitNoEvents", WaitNoEvents, false, true},
    // Without windows, refusing the player's input is a wait without events.
    {"WaitRefusingInput", WaitRefusingInput, false, true},
    {"InitGameDelay", InitGameDelay, true, false},
};

TEST_F(Waits, EachWaitLastsItsTimeInShortSlicesWithOrWithoutEvents) {
    for (const auto& wait : kWaits) {
        Pacer.Steps.clear();
        Pacer.Clock = 0.0;
        wait.Wait(0.5);
        EXPECT_NEAR(Pacer.Clock, 0.5, 1e-9) << wait.Name;
        // Half a second in slices of at most 0.01 s takes at least 50 slices; the 0.0100001 bound
        // below allows for rounding.
        ASSERT_GE(Pacer.Steps.size(), 50u) << wait.Name;
        for (const auto& step : Pacer.Steps) {
            EXPECT_LE(step.Seconds, 0.0100001) << wait.Name;
            EXPECT_EQ(step.DeliverEvents, wait.DeliversEvents) << wait.Name;
        }
    }
}

TEST_F(Waits, ClosingSetDuringAWaitEndsItAfterThatSliceExceptTheSplashDelay) {
    for (const auto& wait : kWaits) {
        Pacer.Steps.clear();
        Pacer.Clock = 0.0;
        AppClosing = false;
        Pacer.CloseOnSlice = 3;
        wait.Wait(2.0);
        if (wait.EndsOnClosing) {
            // Closing is set on the third slice, so a wait that honours it stops after exactly 3
            // slices.
            EXPECT_EQ(Pacer.Steps.size(), 3u) << wait.Name;
        } else {
            EXPECT_NEAR(Pacer.Clock, 2.0, 1e-9) << wait.Name;
        }
    }
}

TEST_F(Waits, OverlongOrNonsenseWaitsLetEventsRunOnceAndReturn) {
    // 30000 and 20000.5 are above the 20000 limit, and -1, 0 and NaN make no sense as waits; each
    // of them gives one event slice with no time passing.
    for (double seconds : {30000.0, 20000.5, -1.0, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
        Pacer.Steps.clear();
        Pacer.Clock = 0.0;
        WaitSeconds(seconds);
        ASSERT_EQ(Pacer.Steps.size(), 1u) << seconds;
        EXPECT_EQ(Pacer.Clock, 0.0) << seconds;
        EXPECT_TRUE(Pacer.Steps[0].DeliverEvents);
    }
    // 20000 itself is still a real wait.
    Pacer.Steps.clear();
    // Exactly 20000 is accepted.
    WaitSeconds(20000.0);
    EXPECT_GT(Pacer.Steps.size(), 1u);
}

TEST_F(Waits, AWaitAcrossMidnightLastsItsFullTime) {
    // One second before midnight on a clock that only ever counts up.
    Pacer.Clock = 86399.0;
    // On a clock that keeps counting up, 86399 + 2 gives 86401, not a wrapped value.
    WaitSeconds(2.0);
    EXPECT_NEAR(Pacer.Clock, 86401.0, 1e-6);
}

TEST_F(Waits, WaitUntilEndsAsSoonAsTheConditionHolds) {
    int polls = 0;
    // The condition first holds on the 6th poll, after 5 slices, so the clock stays below 0.06.
    EXPECT_TRUE(WaitUntil([&] { return ++polls > 5; }, 60.0));
    EXPECT_EQ(Pacer.Steps.size(), 5u);
    EXPECT_LT(Pacer.Clock, 0.06);
    // Already true: no slice at all.
    Pacer.Steps.clear();
    // The condition is checked before any slice is taken.
    EXPECT_TRUE(WaitUntil([] { return true; }, 60.0));
    EXPECT_TRUE(Pacer.Steps.empty());
}

TEST_F(Waits, WaitUntilTimesOutWithFalseAfterItsTime) {
    EXPECT_FALSE(WaitUntil([] { return false; }, 1.5));
    EXPECT_NEAR(Pacer.Clock, 1.5, 1e-9);
    for (const auto& step : Pacer.Steps) EXPECT_TRUE(step.DeliverEvents);
}

TEST_F(Waits, WaitUntilStopsOnClosingUnlessToldToKeepWaiting) {
    // Closing on the second slice makes the wait give up and return false after 2 slices.
    Pacer.CloseOnSlice = 2;
    EXPECT_FALSE(WaitUntil([] { return false; }, 5.0));
    EXPECT_EQ(Pacer.Steps.size(), 2u);

    Pacer.Steps.clear();
    Pacer.Clock = 0.0;
    int polls = 0;
    // CloseOnSlice is still 2, so AppClosing becomes set, yet KeepWaiting goes on until the 11th
    // poll succeeds after 10 slices.
    EXPECT_TRUE(WaitUntil([&] { return ++polls > 10; }, 5.0, WhileClosing::KeepWaiting));
    EXPECT_EQ(Pacer.Steps.size(), 10u);
}

}  // namespace
