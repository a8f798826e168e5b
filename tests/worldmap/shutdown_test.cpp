// How the program ends, the window chrome and the taskbar shadow, on the
// real windows offscreen; the links are real loopback TCP or fakes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <functional>

#include "continentmap/count_map.h"
#include "event_pacer.h"
#include "dialogs/config_form.h"
#include "dialogs/game_options.h"
#include "platform/fake_tcp.h"
#include "platform/qt_tcp.h"
#include "rules/app_state.h"
#include "rules/fixture_world.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/sound.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_shadow.h"

namespace {


// A server and a client link that never finish closing.
class StuckServer : public FakeTcpServer {
public:
    // Only records the request and never calls the base, so the listening state the test set by
    // hand stays as it was and the shutdown wait for the server to close never ends on its own.
    void SetListening(bool listen) override { Calls.push_back(listen ? "listen" : "stop"); }
};
class StuckClient : public FakeTcpClient {
public:
    // Same as the stuck server: only records "connect" or "close", so the link the test marked
    // connected stays connected for the whole shutdown.
    void SetConnected(bool connect) override { Calls.push_back(connect ? "connect" : "close"); }
};

class Shutdown : public ::testing::Test {
protected:
    // Installs this fixture's recorders as the program-wide services and clears the closing flags,
    // so each test starts from a world map that has never been activated or asked to close.
    void SetUp() override {
        InstallPacer(&Pacer);
        InstallModalDriver(&Driver);
        InstallStatusLog(&Log);
        InstallSoundPlayer(&Sound);
        AppClosing = false;
        IntroMusicStopped = 0;
        MapActivated = 0;
        // Stands in for ending the process: records the exit code and the simulated clock at that
        // moment, so tests can check both the code and how long the shutdown took.
        Window.EndProgram = [this](int code) {
            Ended.push_back(code);
            ClockAtEnd = Pacer.Clock;
        };
        // The plain fakes are the default links; tests that need real loopback sockets or stuck
        // peers replace them before closing.
        Window.IPD1 = &Server;
        Window.IPPort1 = &Client;
        Window.show();
    }
    // Uninstalls every service before the fixture's members are destroyed, so no later code
    // reaches a recorder that no longer exists, and clears the globals a close or a hosted game
    // may have set.
    void TearDown() override {
        InstallPacer(nullptr);
        InstallModalDriver(nullptr);
        InstallStatusLog(nullptr);
        InstallSoundPlayer(nullptr);
        AppClosing = false;
        IntroMusicStopped = 0;
        MapActivated = 0;
        IsHosting = 0;
        CountMapForceUnload = 0;
    }

    EventPacer Pacer;
    ScriptedModalDriver Driver;
    RecordingStatusLog Log;
    RecordingSoundPlayer Sound;
    FakeTcpServer Server;
    FakeTcpClient Client;
    ContMap Window;
    std::vector<int> Ended;
    // Stays at -1 unless the program ended, so a test can tell "never ended" apart from "ended at
    // time zero".
    double ClockAtEnd = -1.0;
};

TEST_F(Shutdown, CancelKeepsEverythingRunning) {
    // Answer 0 is the Cancel button of the exit question.
    Driver.Answers = {0};
    // A tune is started first so the test can see that asking the question stops the music, even
    // though the answer is Cancel.
    Sound.PlayMidi(109);
    EXPECT_FALSE(Window.close());
    ASSERT_EQ(Driver.Queries.size(), 1u);
    const QueryRequest asked{"\r\n\r\nExit the game?", "Yes", "Cancel"};
    EXPECT_EQ(Driver.Queries[0], asked);
    EXPECT_FALSE(AppClosing);
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the arrow again
    EXPECT_EQ(IntroMusicStopped, 1);
    EXPECT_EQ(Sound.PlayingTune, 0);  // the music stays stopped
    EXPECT_TRUE(Ended.empty());
}

TEST_F(Shutdown, YesWithoutALinkClosesAtOnceWithoutLogOrPause) {
    // Answer -1 is the Yes button of the exit question.
    Driver.Answers = {-1};
    ConfigFormOpen = 0;
    ConfigForm options;
    options.show();
    ContMapShadow shadow(Window);
    shadow.show();
    // A guarded pointer, so the test can tell whether the continent window was really deleted or
    // only unloaded and hidden.
    const QPointer<CountMap> continent = &LoadCountMap(&Window);
    continent->show();
    EXPECT_TRUE(Window.close());
    EXPECT_TRUE(AppClosing);
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_EQ(Ended, std::vector<int>{0});
    // With no link open there is neither a log line nor the one-second pause: only the unload's
    // short run of event slices, at most 0.2 seconds, passes.
    EXPECT_LE(ClockAtEnd, 0.2 + 1e-9);  // only the unload's short run of events
    EXPECT_FALSE(options.isVisible());
    EXPECT_FALSE(shadow.isVisible());  // its close is allowed now
    EXPECT_EQ(shadow.Beeps, 0);
    // The continent window is really unloaded: the next use loads a fresh one.
    ASSERT_FALSE(continent.isNull());
    EXPECT_TRUE(continent->Unloaded());
    EXPECT_FALSE(continent->isVisible());
    EXPECT_EQ(LoadedCountMap(), nullptr);
    EXPECT_EQ(CountMapForceUnload, 0);
    EXPECT_TRUE(Server.Calls.empty());
}

TEST_F(Shutdown, YesWithALinkClosesServerAndClientThenPausesASecond) {
    QtTcpServer server;
    // Port 0 lets the system pick a free port; the client then reads the chosen one back from the
    // server.
    server.SetLocalPort(0);
    server.SetListening(true);
    ASSERT_TRUE(server.Listening());
    QtTcpClient client;
    client.SetRemoteHost("127.0.0.1");
    client.SetRemotePort(server.LocalPort());
    client.SetConnected(true);
    // Waits up to five seconds of real time until both ends see the connection, so the shutdown
    // has a live link on each side to close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.Connected() && server.Connected(1); }, 5000));
    Window.IPD1 = &server;
    Window.IPPort1 = &client;
    Driver.Answers = {-1};
    EXPECT_TRUE(Window.close());
    EXPECT_EQ(Log.Lines, std::vector<std::string>{"Revu: Shutting Down..."});
    EXPECT_FALSE(server.Listening());
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(server.Connected(1));
    EXPECT_TRUE(AppClosing);
    EXPECT_EQ(Ended, std::vector<int>{0});
    // The clock must end after the one-second pause but before a second full second has passed.
    EXPECT_GE(ClockAtEnd, 1.0);  // the one-second pause
    EXPECT_LT(ClockAtEnd, 2.0);
    EXPECT_FALSE(Window.ComConnect->isEnabled());
    EXPECT_FALSE(Window.ComHost->isEnabled());
}

TEST_F(Shutdown, PeersThatNeverCloseAreAbandonedAfterFiveSecondsEach) {
    StuckServer server;
    server.IsListening = true;
    StuckClient client;
    client.IsConnected = true;
    Window.IPD1 = &server;
    Window.IPPort1 = &client;
    Driver.Answers = {-1};
    EXPECT_TRUE(Window.close());
    // 33 calls: one drop for each of the 32 connection slots, then the final stop.
    ASSERT_EQ(server.Calls.size(), 33u);
    EXPECT_EQ(server.Calls.front(), "drop 1");
    EXPECT_EQ(server.Calls[31], "drop 32");
    EXPECT_EQ(server.Calls.back(), "stop");
    const std::vector<std::string> clientCalls{"linger off", "close", "linger on"};
    EXPECT_EQ(client.Calls, clientCalls);
    EXPECT_TRUE(AppClosing);
    // 11 seconds is 5 abandoned seconds for the server, 5 for the client and the 1-second pause;
    // the upper bound adds the 0.2-second unload and 0.1 seconds of slack.
    EXPECT_GE(ClockAtEnd, 11.0);
    EXPECT_LE(ClockAtEnd, 11.0 + 0.2 + 0.1);
}

TEST_F(Shutdown, ASecondRequestOnceClosingEndsWithoutAQuestion) {
    // Once closing has started, a further close must not ask the question again and must end at
    // once.
    AppClosing = true;
    EXPECT_TRUE(Window.close());
    EXPECT_TRUE(Driver.Queries.empty());
    EXPECT_EQ(Ended, std::vector<int>{0});
    // The close button asks the same way.
    AppClosing = false;
    Window.show();
    Driver.Answers = {0};
    // Answer 0 again means Cancel, so the window stays open after the click.
    QTest::mouseClick(Window.ComControlExit, Qt::LeftButton);
    EXPECT_EQ(Driver.Queries.size(), 1u);
    EXPECT_TRUE(Window.isVisible());
}

TEST_F(Shutdown, ShadowIgnoresItsFirstResizeAndEverythingBeforeTheFirstActivation) {
    ContMapShadow shadow(Window);
    // The shadow is built above the screen's top edge, where it stays out of sight.
    EXPECT_LT(shadow.y(), 0);  // above the screen's top edge
    EXPECT_EQ(shadow.windowTitle(), "Zarvania V v5.0");
    shadow.show();
    // -1 marks that the shadow's first resize has already been seen and ignored.
    EXPECT_EQ(shadow.FirstResizeDone, -1);
    EXPECT_TRUE(Window.isVisible());
    shadow.showMinimized();
    EXPECT_TRUE(Window.isVisible());  // not activated yet
    shadow.showNormal();
    // Only from here on does minimizing the shadow hide the world map and restoring it bring the
    // map back.
    MapActivated = 1;
    QTest::mouseClick(Window.ComControlMin, Qt::LeftButton);
    EXPECT_TRUE(shadow.isMinimized());
    EXPECT_FALSE(Window.isVisible());
    shadow.showNormal();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_EQ(Window.focusWidget(), Window.ComFocus);
    // While the continent map has the world map disabled: shown, no focus.
    shadow.showMinimized();
    // Focus is moved away from ComFocus first so the check below can see that restoring does not
    // move it back.
    Window.ComPass->setFocus();
    Window.setEnabled(false);
    shadow.showNormal();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_NE(Window.focusWidget(), Window.ComFocus);
    Window.setEnabled(true);
}

TEST_F(Shutdown, ShadowRefusesToCloseWithABeepUntilTheProgramCloses) {
    ContMapShadow shadow(Window);
    shadow.show();
    // Before the program closes, the shadow's close is refused and costs exactly one beep.
    EXPECT_FALSE(shadow.close());
    EXPECT_EQ(shadow.Beeps, 1);
    EXPECT_TRUE(shadow.isVisible());
    AppClosing = true;
    // Once AppClosing is set, the close goes through and the beep count stays at one.
    EXPECT_TRUE(shadow.close());
    EXPECT_EQ(shadow.Beeps, 1);
}

TEST_F(Shutdown, AnyButtonOnTheTitleStripDragsTheWindow) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        Window.move(40, 40);
        for (QWidget* strip : {static_cast<QWidget*>(Window.Picture3), static_cast<QWidget*>(Window.LabelTitleBar)}) {
            // Both strips must be shown so the synthetic mouse events reach a visible widget.
            if (!strip->isVisible()) strip->show();
            const QPoint start = Window.pos();
            // A point just inside the strip; the move and release below carry the same offset of
            // (30, 20).
            const QPointF at(5, 5);
            const QPointF global = strip->mapToGlobal(at);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
            QApplication::sendEvent(strip, &press);
            // A move event names no changed button but lists the held one in its button state, as
            // it would during a real drag.
            QMouseEvent move(QEvent::MouseMove, at + QPointF(30, 20), global + QPointF(30, 20), Qt::NoButton,
                             button, Qt::NoModifier);
            QApplication::sendEvent(strip, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, at + QPointF(30, 20), global + QPointF(30, 20), button,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(strip, &release);
            // The window must have moved by exactly the drag offset, whichever strip and whichever
            // button was used.
            EXPECT_EQ(Window.pos(), start + QPoint(30, 20)) << strip->objectName().toStdString();
        }
    }
}

}  // namespace
