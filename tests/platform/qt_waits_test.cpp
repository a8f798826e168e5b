#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/qt_pacer.h"
#include "rules/app_state.h"
#include "rules/pacer.h"
#include "rules/waits.h"

namespace {

// Far longer than any wait below takes beyond its time on a loaded machine.
constexpr int kFarLongerMs = 20000;

class QtWaits : public ::testing::Test {
protected:
    void SetUp() override {
        AppClosing = false;
        InstallPacer(&Pacer);
    }
    void TearDown() override {
        InstallPacer(nullptr);
        AppClosing = false;
        // Timers that a no-events wait held back must not leak into the next test.
        QCoreApplication::processEvents();
    }
    QtPacer Pacer;
};

TEST_F(QtWaits, HalfASecondLastsHalfASecondWithATimerDeliveredInside) {
    bool fired = false;
    QTimer::singleShot(100, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    WaitSeconds(0.5);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 495);
    // And ends, however late a loaded machine lets it look at the clock.
    EXPECT_LT(clock.elapsed(), kFarLongerMs);
}

TEST_F(QtWaits, ZeroWaitRunsPendingEventsOnce) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    WaitSeconds(0.0);
    EXPECT_TRUE(fired);
}

TEST_F(QtWaits, EachWaitDeliversEventsAndHonoursClosingAsItShould) {
    struct Case {
        std::string Name;
        std::function<void(double)> Wait;
        bool DeliversEvents;
        bool EndsOnClosing;
    };
    for (const auto& c : {Case{"WaitSeconds", WaitSeconds, true, true},
                          Case{"WaitNoEvents", WaitNoEvents, false, true},
                          Case{"WaitRefusingInput", WaitRefusingInput, true, true},
                          Case{"InitGameDelay", InitGameDelay, true, false}}) {
        AppClosing = false;
        bool fired = false;
        QTimer::singleShot(20, [&] {
            fired = true;
            AppClosing = true;
        });
        // A wait that ends on closing is long, so that ending early stands
        // apart from ending on time however slowly the machine runs.
        const bool endsEarly = c.DeliversEvents && c.EndsOnClosing;
        QElapsedTimer clock;
        clock.start();
        c.Wait(endsEarly ? 2 * kFarLongerMs / 1000.0 : 0.25);
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(fired, c.DeliversEvents) << c.Name;
        if (endsEarly) {
            EXPECT_LT(elapsed, kFarLongerMs) << c.Name;
        } else {
            EXPECT_GE(elapsed, 245) << c.Name;
        }
        QCoreApplication::processEvents();
    }
}

TEST_F(QtWaits, WaitUntilSeesAFlagSetByAnEvent) {
    bool confirmed = false;
    QTimer::singleShot(30, [&] { confirmed = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(WaitUntil([&] { return confirmed; }, 2 * kFarLongerMs / 1000.0));
    EXPECT_LT(clock.elapsed(), kFarLongerMs);
    clock.restart();
    EXPECT_FALSE(WaitUntil([] { return false; }, 0.1));
    EXPECT_GE(clock.elapsed(), 95);
}

}  // namespace
