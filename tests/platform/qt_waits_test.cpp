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
    EXPECT_LT(clock.elapsed(), 1500);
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
        QElapsedTimer clock;
        clock.start();
        c.Wait(0.25);
        const qint64 elapsed = clock.elapsed();
        EXPECT_EQ(fired, c.DeliversEvents) << c.Name;
        if (c.DeliversEvents && c.EndsOnClosing) {
            EXPECT_LT(elapsed, 150) << c.Name;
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
    EXPECT_TRUE(WaitUntil([&] { return confirmed; }, 5.0));
    EXPECT_LT(clock.elapsed(), 1000);
    clock.restart();
    EXPECT_FALSE(WaitUntil([] { return false; }, 0.1));
    EXPECT_GE(clock.elapsed(), 95);
}

}  // namespace
