/*
 * Tests the keep-alive ticker. Each KeepAliveTick counts one minute, but only while internet mode
 * is on and the game link is connected. On the thirteenth counted tick it resolves the next
 * KeepAliveHosts entry through the look-up client on port 80, resetting that client before and
 * after and switching the timer off and back on around the work. The fixture installs an instant
 * pacer, a fake game link and two fake TCP clients, and fills entries 1 to 5 with hostN.invalid
 * names that the fake resolves to 10.0.0.N. TearDown uninstalls everything in reverse order, so no
 * fake outlives its test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netplay/keep_alive.h"
#include "platform/fake_tcp.h"
#include "rules/app_state.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"

namespace {

// Names under a reserved top-level domain: the fake client "resolves" them,
// and nothing here ever asks a real resolver.
class KeepAlive : public ::testing::Test {
protected:
    // Both resets run before anything is installed, so counters and host indices start from zero
    // in every test.
    void SetUp() override {
        ResetInternetState();
        ResetKeepAlive();
        InternetMode = 1;
        AppClosing = false;
        InstallPacer(&Pacer);
        InstallGameLink(&Link);
        InstallKeepAliveClients(&GameClient, &LookUp);
        // Host entries are filled from index 1 upward, and index 0 is left alone.
        for (int i = 1; i <= KeepAliveHostCount; ++i) {
            KeepAliveHosts[static_cast<std::size_t>(i)] = "host" + std::to_string(i) + ".invalid";
            LookUp.Resolutions[KeepAliveHosts[static_cast<std::size_t>(i)]] = "10.0.0." + std::to_string(i);
        }
    }
    void TearDown() override {
        InstallKeepAliveClients(nullptr, nullptr);
        InstallGameLink(nullptr);
        InstallPacer(nullptr);
        ResetKeepAlive();
        ResetInternetState();
        InternetMode = 0;
    }

    // Runs `count` ticks; the addresses looked up, in order.
    std::vector<std::string> Ticks(int count) {
        std::vector<std::string> looked;
        for (int i = 0; i < count; ++i) {
            // A tick counts as a look-up only if it added calls to LookUp. The fake's RemoteHost
            // then gives the address it resolved.
            const std::size_t before = LookUp.Calls.size();
            // The callback records each timer switch so tests can check the off/on pair.
            KeepAliveTick([this](bool on) { TimerSwitches.push_back(on); });
            if (LookUp.Calls.size() != before) looked.push_back(LookUp.RemoteHost());
        }
        return looked;
    }

    InstantPacer Pacer;
    FakeGameLink Link;
    FakeTcpClient GameClient;
    FakeTcpClient LookUp;
    std::vector<bool> TimerSwitches;
};

// Twelve counted ticks only raise KeepAliveMinutes. The thirteenth performs the look-up, sets the
// count back to 0 and advances the host index to 1.
TEST_F(KeepAlive, TheThirteenthCountedTickLooksUpTheNextHostInTurn) {
    EXPECT_TRUE(Ticks(12).empty());
    EXPECT_EQ(KeepAliveMinutes, 12);
    EXPECT_TRUE(TimerSwitches.empty());
    EXPECT_EQ(Ticks(1), std::vector<std::string>{"10.0.0.1"});
    EXPECT_EQ(KeepAliveMinutes, 0);
    EXPECT_EQ(KeepAliveHostIndex, 1);
    EXPECT_EQ(LookUp.Port, 80);
    EXPECT_FALSE(LookUp.IsConnected);
    // Reset before and after: linger off, closed, linger on.
    const std::vector<std::string> reset{"linger off", "close", "linger on"};
    std::vector<std::string> twice = reset;
    twice.insert(twice.end(), reset.begin(), reset.end());
    // Two reset sequences are expected: one before the look-up and one after it.
    EXPECT_EQ(LookUp.Calls, twice);
    EXPECT_EQ(TimerSwitches, (std::vector<bool>{false, true}));

    // Entries 2..5, then entry 1 again.
    EXPECT_EQ(Ticks(13 * 5), (std::vector<std::string>{"10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.1"}));
    EXPECT_TRUE(GameClient.Calls.empty());  // the game link is never touched
}

// The first 7 ticks count. The 40 ticks made with the link down or internet mode off neither count
// nor set the count back to 0. Five more ticks reach 12, so the next tick is the thirteenth and
// looks up entry 1.
TEST_F(KeepAlive, TicksWithoutALiveLinkInInternetModeNeitherCountNorReset) {
    EXPECT_TRUE(Ticks(7).empty());
    Link.IsConnected = false;
    EXPECT_TRUE(Ticks(20).empty());
    Link.IsConnected = true;
    InternetMode = 0;
    EXPECT_TRUE(Ticks(20).empty());
    EXPECT_EQ(KeepAliveMinutes, 7);
    InternetMode = 1;
    EXPECT_TRUE(Ticks(5).empty());
    EXPECT_EQ(Ticks(1), std::vector<std::string>{"10.0.0.1"});
}

// Each case gives the expected elapsed pacer time. A look-up that resolves at once costs only the
// 0.3 second pause. One that never resolves also waits out both tries, 12 and 6 seconds.
TEST_F(KeepAlive, TheLookUpWaitsItsPauseAndAtMostBothTries) {
    struct Case {
        const char* Name;
        int ReadsBeforeResolved;  // -1: never resolves
        double Seconds;
    };
    for (const Case& c : {Case{"at once", 0, 0.3}, Case{"never", -1, 0.3 + 12 + 6}}) {
        SCOPED_TRACE(c.Name);
        // Setting the count to 12 makes the single tick below the look-up tick.
        KeepAliveMinutes = 12;
        // Clearing the table makes "never" unresolvable, since no name has an answer.
        LookUp.Resolutions.clear();
        if (c.ReadsBeforeResolved >= 0) LookUp.Resolutions["host1.invalid"] = "10.0.0.1";
        // The -1 marker is clamped to 0 here, because unresolvability already comes from the empty
        // table.
        LookUp.ReadsBeforeResolved = c.ReadsBeforeResolved < 0 ? 0 : c.ReadsBeforeResolved;
        // Index 0 makes the next look-up use entry 1, host1.invalid.
        KeepAliveHostIndex = 0;
        TimerSwitches.clear();
        const double start = Pacer.Clock;
        Ticks(1);
        EXPECT_NEAR(Pacer.Clock - start, c.Seconds, 0.2);
        EXPECT_EQ(TimerSwitches, (std::vector<bool>{false, true}));
        EXPECT_EQ(KeepAliveMinutes, 0);
    }
}

// With an empty name only the pause elapses, within 0.05 seconds, and the timer is still switched
// back on.
TEST_F(KeepAlive, AnEmptyHostNameEndsBothTriesAtOnceAndTheTimerGoesOn) {
    KeepAliveHosts[1] = "";
    KeepAliveMinutes = 12;
    const double start = Pacer.Clock;
    Ticks(1);
    EXPECT_NEAR(Pacer.Clock - start, 0.3, 0.05);
    EXPECT_EQ(TimerSwitches, (std::vector<bool>{false, true}));
}

// With no clients installed the tick still advances the host index and restores the timer.
TEST_F(KeepAlive, WithoutALookUpClientTheTimerStillComesBack) {
    InstallKeepAliveClients(nullptr, nullptr);
    KeepAliveMinutes = 12;
    Ticks(1);
    EXPECT_EQ(TimerSwitches, (std::vector<bool>{false, true}));
    EXPECT_EQ(KeepAliveHostIndex, 1);
    SwitchOnGameLinkKeepAlive();  // no client: nothing to switch, no crash
}

TEST_F(KeepAlive, ActivationSwitchesTheGameLinksOwnOptionOn) {
    SwitchOnGameLinkKeepAlive();
    EXPECT_TRUE(GameClient.KeepAlive);
}

}  // namespace
