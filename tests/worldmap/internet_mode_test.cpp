/*
 * Tests the switch between local mode and Orbalon internet mode, and the ending of an online
 * session, on the real world map window with loopback TCP sockets. The fixture installs a pacer
 * that moves a fake clock and pumps Qt events during waits, a scripted modal driver that answers
 * and records boxes, and a recording status log. It also plugs its own client, club client and
 * server sockets into the window, and turns the room, HQ and continent window hooks into counters.
 * Tests switch through the Orbalon menu item or the Game Mode button, then check every control
 * against a ModeFace and the bar record from GetMainButtonState.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "continentmap/count_map.h"
#include "netplay/game_links.h"
#include "platform/qt_tcp.h"
#include "rules/game_close.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "world_map_fixture.h"
#include "worldmap/command_bar.h"
#include "worldmap/internet_mode.h"
#include "worldmap/world_map_menus.h"

namespace {

// The longest a test waits for a loopback socket event; past it, the wait fails instead of
// hanging.
constexpr int kWaitMs = 3000;

// Takes no time, but lets the sockets' events run wherever a wait lets
// window events run.
class EventPacer : public Pacer {
public:
    double Now() override { return Clock; }
    void Slice(double seconds, bool deliverEvents) override {
        // Zero or negative waits still move the clock a little, for example from 2.0 to 2.000001,
        // so loops that poll Now() for time to pass always end.
        Clock += seconds > 0.0 ? seconds : 1e-6;
        // Events are pumped only when the caller allows them, which is how socket signals arrive
        // inside the program's waits.
        if (deliverEvents) QCoreApplication::processEvents();
    }
    double Clock = 0.0;
};

// What one mode shows.
struct ModeFace {
    // Compared with InternetMode: 1 in internet mode, 0 in local mode.
    std::int16_t Mode;
    const char* GameModeCaption;
    const char* MenuCaption;
    const char* TitleCaption;
    // Compared with BlitzOn: -1 means on, 0 means off.
    std::int16_t Blitz;
    const char* BlitzCaption;
    bool GameItemsVisible;
    bool LogVisible;
    // The command bar state this mode leaves; it is passed to GetMainButtonState to get the
    // expected visibilities.
    int ScreenState;
};
constexpr ModeFace InternetFace{1, "Local Mode", "&Return To Local Mode", "(Orbalon)", 0, "Blitz Off", false, true, 2};
constexpr ModeFace LocalFace{0, "Orbalon", "&Enter Orbalon Mode", "(Local Game Mode)", -1, "Blitz On", true, false, 1};

class InternetModeTest : public WorldMapWindowTest {
public:
    // The qzdfiles directory is made here because entering internet mode reads or creates
    // hostsetup.cfg in it. The hooks stand in for the room and HQ forms: each counts its calls and
    // sets the open flag the way the real form would. Current lets the captureless WhileOpen
    // lambdas reach this fixture.
    void SetUp() override {
        WorldMapWindowTest::SetUp();
        InstallPacer(&Events);
        LoadFixtureWorld();
        std::filesystem::create_directories(AppPath + "/qzdfiles");
        ResetInternetState();
        InstallModalDriver(&Boxes);
        InstallStatusLog(&Log);
        Window->IPPort1 = &Client;
        Window->IPPort2 = &ClubClient;
        Window->IPD1 = &Server;
        Window->show();
        GameRunning = 0;
        CountMapOpen = 0;
        CountMapForceUnload = 0;
        Switch = std::make_unique<InternetModeSwitch>(*Window);
        Switch->Hooks.HideRoomForm = [this] {
            ++RoomHides;
            RoomFormOpen = -1;
        };
        Switch->Hooks.UnloadRoomForm = [this] {
            ++RoomUnloads;
            RoomFormOpen = 0;
        };
        Switch->Hooks.UnloadHQRoomForm = [this] {
            ++HQUnloads;
            HQOpen = 0;
        };
        Switch->Hooks.UnloadContinentMap = [] { UnloadCountMap(); };
        Current = this;
    }

    // Undoes SetUp in roughly reverse order. Deferred deletes are flushed so a continent window
    // scheduled for deletion goes before the base teardown. The socket pointers are cleared
    // because the sockets are fixture members. The pacer is removed only after the base teardown
    // has run.
    void TearDown() override {
        Current = nullptr;
        Switch.reset();
        UnloadCountMap();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Window->IPPort1 = nullptr;
        Window->IPPort2 = nullptr;
        Window->IPD1 = nullptr;
        InstallStatusLog(nullptr);
        InstallModalDriver(nullptr);
        GameRunning = 0;
        CountMapOpen = 0;
        ResetInternetState();
        WorldMapWindowTest::TearDown();
        InstallPacer(nullptr);
    }

    WorldMapMenus& Menus() { return *Window->Menus; }

    // Every general takes part: general 1 is human ("h") and the rest are computers ("c").
    // Countries alternate owners by parity, so country 1 goes to general 2 and country 2 to
    // general 1, and each holds 7 armies. Later tests check Countries[1].Armies == 7 to see that
    // the game was left alone.
    void StartGame() {
        for (int g = 1; g <= MaxGenerals; ++g) Enter(g, g == 1 ? "h" : "c", g, g);
        PlayerCount = MaxGenerals;
        Difficulty = 1;
        TurnNumber = 3;
        CurrentPlayer = 2;
        GameRunning = -1;
        for (int c = 1; c <= CountryCount; ++c) {
            Countries[c].Owner = static_cast<std::int16_t>(c % 2 + 1);
            Countries[c].Armies = 7;
            Countries[c].Ideology = Countries[c].Owner;
        }
    }

    // Internet mode, idle, as the switch leaves it.
    void EnterInternet() {
        Menus().MenuGameOrbalon->trigger();
        ASSERT_EQ(InternetMode, 1);
        // Clearing the log here means later checks see only the lines written by the test's own
        // action.
        Log.Lines.clear();
    }

    // Connects the game link to `host`, listening on a free port.
    void ConnectTo(QtTcpServer& host) {
        // Port 0 lets the system pick a free port, which is read back through LocalPort. The wait
        // needs both ends: the client connected, and connection 1 on the server.
        host.SetLocalPort(0);
        host.SetListening(true);
        ASSERT_TRUE(host.Listening());
        Client.SetRemoteHost("127.0.0.1");
        Client.SetRemotePort(host.LocalPort());
        Client.SetConnected(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Client.Connected() && host.Connected(1); }, kWaitMs));
    }

    // A running online game on a connected link, the chat windows loaded.
    void OnlineGame(QtTcpServer& host, std::int16_t slot) {
        EnterInternet();
        ConnectTo(host);
        StartGame();
        OnlineSaveSlot = slot;
        // The spaces around the name show that the goodbye line trims it to "Revu: Goodbye, Ann".
        UserName = "  Ann  ";
        // The Disconnect caption and the NetOtherTurn bar recreate the screen of a connected game
        // waiting on another player.
        Window->ComConnect->SetCaption("Disconnect");
        SetMainButtons(*Window, ButtonsNetOtherTurn);
    }

    void OpenContinentMap() {
        CountMap& map = LoadCountMap(Window.get());
        map.show();
        // -1 marks the continent map as open, the same flag the program itself sets.
        CountMapOpen = -1;
    }

    bool Logged(const std::string& line) const {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }
    long Times(const std::string& line) const { return std::count(Log.Lines.begin(), Log.Lines.end(), line); }

    void ExpectFace(const ModeFace& face) {
        EXPECT_EQ(InternetMode, face.Mode);
        EXPECT_EQ(Window->ComGameMode->Caption().toStdString(), face.GameModeCaption);
        const bool internet = face.Mode == 1;
        // The mode button shows the icon of the mode it switches to: internet mode shows the local
        // icon, and local mode shows the Orbalon one.
        EXPECT_EQ(Window->ComGameMode->Picture(),
                  internet ? Window->ImageIconLocalMode : Window->ImageIconOrbalMode);
        EXPECT_EQ(Window->ComGameMode->DisabledPicture(),
                  internet ? Window->ImageIconLocalDisabled : Window->ImageIconOrbalDisabled);
        EXPECT_EQ(Menus().MenuGameOrbalon->text().toStdString(), face.MenuCaption);
        EXPECT_EQ(Window->LabelTitleBar->text().toStdString(), face.TitleCaption);
        EXPECT_EQ(BlitzOn, face.Blitz);
        EXPECT_EQ(Window->ComBlitz->Caption().toStdString(), face.BlitzCaption);
        for (QAction* item : {Menus().MenuFileNew, Menus().div5, Menus().MenuFileSave, Menus().MenuFileLoad})
            EXPECT_EQ(item->isVisible(), face.GameItemsVisible) << item->objectName().toStdString();
        EXPECT_EQ(Window->FrameLog->isVisible(), face.LogVisible);
        // The bar as SetMainButtons leaves it in the face's state.
        const MainButtonState bar = GetMainButtonState(face.ScreenState);
        EXPECT_EQ(Window->ComConnect->isVisibleTo(Window.get()), bar.ConnectVisible != 0);
        EXPECT_EQ(Window->ComHotLine->isVisibleTo(Window.get()), bar.HotLineVisible != 0);
        EXPECT_EQ(Window->ComNewLocalGame->isVisibleTo(Window.get()), bar.NewLocalGameVisible != 0);
        EXPECT_EQ(Window->ComBlitz->isVisibleTo(Window.get()), bar.BlitzVisible != 0);
        EXPECT_EQ(Window->ComWeb->isVisibleTo(Window.get()), bar.WebVisible != 0);
        EXPECT_TRUE(Window->ComMenuFile->isEnabled());
        EXPECT_TRUE(Window->ComMenuInternet->isEnabled());
        EXPECT_TRUE(Window->ComMenuHelp->isEnabled());
        // The switch has to clear both status labels whichever way it goes.
        EXPECT_EQ(Window->LabelStatusBottom->text(), "");
        EXPECT_EQ(Window->Label_Comp_Attacker->text(), "");
    }

    // The idle internet screen a disconnection leaves.
    void ExpectInternetIdle() {
        EXPECT_EQ(InternetMode, 1);
        EXPECT_EQ(GameRunning, 0);
        EXPECT_EQ(IsHosting, 0);
        EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Connect To Host");
        EXPECT_TRUE(Window->ComConnect->isVisibleTo(Window.get()));
        EXPECT_TRUE(Window->ComConnect->isEnabled());
        EXPECT_TRUE(Window->ComGameMode->isEnabled());
        EXPECT_TRUE(Window->ComMenuInternet->isEnabled());
        EXPECT_TRUE(Window->isEnabled());
        EXPECT_EQ(Window->LabelTitleBar->text().toStdString(), "(Orbalon)");
    }

    // For example, slot 3 gives AppPath + "/" + InternetSavedGamePrefix + "3".
    std::string SlotFile(int slot) const { return AppPath + "/" + InternetSavedGamePrefix + std::to_string(slot); }

    static InternetModeTest* Current;
    EventPacer Events;
    ScriptedModalDriver Boxes;
    RecordingStatusLog Log;
    QtTcpClient Client;
    QtTcpClient ClubClient;
    QtTcpServer Server;
    // Used when this machine joins a game, while Server stands for this machine's own host.
    QtTcpServer PeerHost;  // a game host on another machine
    std::unique_ptr<InternetModeSwitch> Switch;
    int RoomHides = 0, RoomUnloads = 0, HQUnloads = 0;
};
InternetModeTest* InternetModeTest::Current = nullptr;

TEST_F(InternetModeTest, SwitchingInAndOutSetsEveryControlOfTheMode) {
    // Stale text, status lines and a current player are set first, to prove that entering internet
    // mode clears them; CurrentPlayer must go back to 0.
    Window->TextWindow->setPlainText("old lines");
    Window->LabelStatusBottom->setText("bottom");
    Window->Label_Comp_Attacker->setText("attacker");
    CurrentPlayer = 3;
    Menus().MenuGameOrbalon->trigger();
    ExpectFace(InternetFace);
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_TRUE(Window->TextWindow->toPlainText().isEmpty());
    EXPECT_EQ(RoomHides, 1);
    EXPECT_EQ(RoomFormOpen, -1);
    // The host set-up file is read on the way in (and made when missing).
    EXPECT_TRUE(std::filesystem::exists(AppPath + "/qzdfiles/hostsetup.cfg"));
    EXPECT_GT(GamePort, 0);
    EXPECT_TRUE(Boxes.Queries.empty());

    // A Start caption and a Disconnect caption are left on the buttons before going back, so the
    // return to local mode has to reset them to Pass and Connect To Host.
    Window->ComPass->SetCaption("Start");
    Window->ComConnect->SetCaption("Disconnect");
    Window->LabelStatusBottom->setText("bottom");
    Menus().MenuGameOrbalon->trigger();
    ExpectFace(LocalFace);
    EXPECT_EQ(Window->ComPass->Caption().toStdString(), "Pass");
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Connect To Host");
    EXPECT_TRUE(Window->PicBots->isVisible());
    // At least one room unload, not an exact count.
    EXPECT_GE(RoomUnloads, 1);
    EXPECT_EQ(RoomFormOpen, 0);
}

TEST_F(InternetModeTest, GameModeButtonHidesTheArmyPointerAndSwitches) {
    View->ShowArmiesPointer(true);
    // The army pointer is shown first so the check proves that the Game Mode button hides it.
    ASSERT_TRUE(Window->LabelPoint->isVisibleTo(Window.get()));
    QTest::mouseClick(Window->ComGameMode, Qt::LeftButton);
    EXPECT_FALSE(Window->LabelPoint->isVisibleTo(Window.get()));
    ExpectFace(InternetFace);
    QTest::mouseClick(Window->ComGameMode, Qt::LeftButton);
    ExpectFace(LocalFace);
}

struct RunningGameCase {
    bool FromInternet;
    std::int16_t Answer;  // -1 Yes
};

class InternetModeRunningGame : public InternetModeTest, public ::testing::WithParamInterface<RunningGameCase> {};

// The single scripted answer goes to the Abandon question. Any answer other than -1 keeps the game
// exactly as it was, with 7 armies in country 1 and player 2 to move, and stays in the same mode.
TEST_P(InternetModeRunningGame, OnlyYesAbandonsTheGameAndSwitches) {
    const RunningGameCase c = GetParam();
    if (c.FromInternet) EnterInternet();
    StartGame();
    Boxes.Answers = {c.Answer};
    Menus().MenuGameOrbalon->trigger();
    ASSERT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_EQ(Boxes.Queries[0].Message, "Abandon Current Game?");
    if (c.Answer == -1) {
        EXPECT_EQ(GameRunning, 0);
        ExpectFace(c.FromInternet ? LocalFace : InternetFace);
    } else {
        EXPECT_EQ(GameRunning, -1);
        EXPECT_EQ(Countries[1].Armies, 7);
        EXPECT_EQ(CurrentPlayer, 2);
        EXPECT_EQ(InternetMode, c.FromInternet ? 1 : 0);
        EXPECT_EQ(Window->ComGameMode->Caption().toStdString(), c.FromInternet ? "Local Mode" : "Orbalon");
        EXPECT_EQ(Window->FrameLog->isVisible(), c.FromInternet);
    }
}

// Both directions crossed with No (0) and Yes (-1), four cases in all.
INSTANTIATE_TEST_SUITE_P(Answers, InternetModeRunningGame,
                         ::testing::Values(RunningGameCase{false, 0}, RunningGameCase{false, -1},
                                           RunningGameCase{true, 0}, RunningGameCase{true, -1}));

TEST_F(InternetModeTest, LeavingWhileConnectedDisconnectsThroughTheConnectButton) {
    EnterInternet();
    ConnectTo(PeerHost);
    int clicks = 0;
    // The Connect button's disconnect, as far as this switch relies on it.
    QObject::connect(Window->ComConnect, &PushButton::Click, [&] {
        ++clicks;
        UserDisconnecting = -1;
        ResetClientLink(Client);
        WaitUntil([&] { return !Client.Connected(); }, 1.0);
    });
    Menus().MenuGameOrbalon->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Client.Connected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !PeerHost.Connected(1); }, 1000));
    EXPECT_EQ(UserDisconnecting, 0);
    EXPECT_FALSE(Logged("Revu: Ready."));
    ExpectFace(LocalFace);
}

// With no handler on the Connect button, leaving still has to drop the link, and the peer host has
// to see the close.
TEST_F(InternetModeTest, LeavingNeverKeepsALinkTheConnectButtonLeftUp) {
    EnterInternet();
    ConnectTo(PeerHost);
    Menus().MenuGameOrbalon->trigger();
    EXPECT_FALSE(Client.Connected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !PeerHost.Connected(1); }, 1000));
    EXPECT_EQ(UserDisconnecting, 0);
    ExpectFace(LocalFace);
}

TEST_F(InternetModeTest, LeavingWhileListeningStopsTheServer) {
    EnterInternet();
    Server.SetLocalPort(0);
    Server.SetListening(true);
    ASSERT_TRUE(Server.Listening());
    Menus().MenuGameOrbalon->trigger();
    EXPECT_FALSE(Server.Listening());
    ExpectFace(LocalFace);
}

TEST_F(InternetModeTest, HiddenConnectItemEntersInternetModeThenClicksConnect) {
    int clicks = 0;
    std::int16_t modeAtClick = -1;
    QObject::connect(Window->ComConnect, &PushButton::Click, [&] {
        ++clicks;
        modeAtClick = InternetMode;
    });
    // Triggered in local mode, the item first enters internet mode, so the mode is already 1 at
    // the click. The second trigger clicks Connect again and stays in internet mode.
    Menus().MenuInternetConnect->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(modeAtClick, 1);
    Menus().MenuInternetConnect->trigger();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(InternetMode, 1);
}

// DisconnectSession: hosting or not, the continent map and the Headquarters
// window open or not.
struct SessionCase {
    bool Hosting;
    bool ContinentOpen;
    bool HQ;
};

class DisconnectSessionTest : public InternetModeTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(DisconnectSessionTest, EndsTheSessionAndLeavesTheIdleInternetScreen) {
    const SessionCase c = GetParam();
    // The link goes to this machine's own Server when hosting and to PeerHost otherwise; IsHosting
    // is set after OnlineGame so the flag matches that choice.
    QtTcpServer& host = c.Hosting ? Server : PeerHost;
    OnlineGame(host, 3);
    IsHosting = c.Hosting ? -1 : 0;
    if (c.ContinentOpen) OpenContinentMap();
    HQOpen = c.HQ ? -1 : 0;
    const int unloadsBefore = RoomUnloads;

    // Expected here: one box that only acknowledges, the game saved to slot 3, goodbye lines
    // logged, the server stopped, and every window unloaded. The Shutting Down Host line appears
    // only when hosting.
    Switch->DisconnectSession("The Host Did Not Answer.");
    // The game's own box, one button.
    EXPECT_TRUE(Boxes.Messages.empty());
    ASSERT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_EQ(Boxes.Queries[0], (QueryRequest{"The Host Did Not Answer.", "Okay", "", false}));
    EXPECT_TRUE(std::filesystem::exists(SlotFile(3)));
    EXPECT_TRUE(Logged("Revu: Disconnecting Client..."));
    EXPECT_TRUE(Logged("Revu: Goodbye, Ann"));
    EXPECT_EQ(Logged("Revu: Shutting Down Host..."), c.Hosting);
    EXPECT_FALSE(Logged("Revu: Ready."));
    EXPECT_FALSE(Client.Connected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.Connected(1); }, 1000));
    EXPECT_FALSE(Server.Listening());
    EXPECT_GT(RoomUnloads, unloadsBefore);
    EXPECT_EQ(HQUnloads, c.HQ ? 1 : 0);
    // The continent map goes for good: a later load makes a fresh window.
    EXPECT_EQ(LoadedCountMap(), nullptr);
    EXPECT_EQ(CountMapOpen, 0);
    EXPECT_EQ(CountMapForceUnload, 0);
    ExpectInternetIdle();
    EXPECT_TRUE(Window->LabelStatusTop->isVisibleTo(Window.get()));
}

// Four of the eight combinations, chosen so each flag is on twice and off twice.
INSTANTIATE_TEST_SUITE_P(Roles, DisconnectSessionTest,
                         ::testing::Values(SessionCase{false, false, false}, SessionCase{false, true, true},
                                           SessionCase{true, false, true}, SessionCase{true, true, false}));

// Slot 0 means nothing is saved. rfind(prefix, 0) gives npos unless a file name starts with the
// prefix, so no saved-game file may exist.
TEST_F(InternetModeTest, DisconnectSessionOfAJoinerWithoutASlotSavesNothing) {
    OnlineGame(PeerHost, 0);
    Switch->DisconnectSession("Lost.");
    EXPECT_TRUE(Logged("Revu: Online Game Not Saved: This Machine Keeps No Copy Of It."));
    for (const auto& entry : std::filesystem::directory_iterator(AppPath))
        EXPECT_EQ(entry.path().filename().string().rfind(InternetSavedGamePrefix, 0), std::string::npos)
            << entry.path();
    ExpectInternetIdle();
}

TEST_F(InternetModeTest, ReachedThroughTheRulesGameLinkSeam) {
    ClientGameLink link(Client);
    // The installed link forwards the global DisconnectSession call to this switch; it is removed
    // before the checks run.
    link.OnDisconnectSession = [this](const std::string& prompt) { Switch->DisconnectSession(prompt); };
    InstallGameLink(&link);
    OnlineGame(PeerHost, 2);
    DisconnectSession("Message Did Not Transfer Properly.");
    InstallGameLink(nullptr);
    ASSERT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_FALSE(Client.Connected());
    ExpectInternetIdle();
}

// When the host closes the link, the link-loss path runs without any box. It logs the closed line,
// unloads the continent map and HQ, and logs Ready exactly once.
TEST_F(InternetModeTest, HostClosingTheLinkReturnsToIdle) {
    OnlineGame(PeerHost, 0);
    OpenContinentMap();
    HQOpen = -1;
    PeerHost.Disconnect(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("Revu: Ready."); }, kWaitMs));
    EXPECT_TRUE(Logged("Revu: Disconnected Connection Closed"));
    EXPECT_EQ(LoadedCountMap(), nullptr);
    EXPECT_EQ(HQUnloads, 1);
    EXPECT_EQ(RoomFormOpen, 0);
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_TRUE(Boxes.Queries.empty());
    ExpectInternetIdle();
    EXPECT_EQ(Times("Revu: Ready."), 1);
}

TEST_F(InternetModeTest, HostClosingTheLinkStopsOurOwnServer) {
    OnlineGame(Server, 1);
    IsHosting = -1;
    // Closing connection 1 on the server drops this machine's own client, and that loss also has
    // to stop the listening server.
    Server.Disconnect(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("Revu: Ready."); }, kWaitMs));
    EXPECT_TRUE(Logged("Revu: Shutting Down Host..."));
    EXPECT_FALSE(Server.Listening());
    ExpectInternetIdle();
}

// UserDisconnecting -1 marks the close as the player's own. The close handler only clears the flag
// and logs the closed line, with no Ready line. The bar stays in the busy state NetBusy left, so
// Connect remains disabled.
TEST_F(InternetModeTest, PlayerDisconnectingOnlyClearsTheFlag) {
    OnlineGame(PeerHost, 0);
    SetMainButtons(*Window, ButtonsNetBusy);
    UserDisconnecting = -1;
    ResetClientLink(Client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return UserDisconnecting == 0; }, kWaitMs));
    EXPECT_TRUE(Logged("Revu: Disconnected Connection Closed"));
    EXPECT_FALSE(Logged("Revu: Ready."));
    EXPECT_EQ(GameRunning, 0);
    // The screen stays with the Connect button's code: still busy.
    EXPECT_FALSE(Window->ComConnect->isEnabled());
}

TEST_F(InternetModeTest, LinkClosedByTheShutdownLeavesTheGameAlone) {
    OnlineGame(PeerHost, 0);
    // While AppClosing is set, a dropped link writes no log and leaves the game untouched. The
    // flag is put back before the checks, so a failing check cannot leave it set.
    AppClosing = true;
    ResetClientLink(Client);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !PeerHost.Connected(1); }, kWaitMs));
    AppClosing = false;
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_EQ(GameRunning, -1);
    EXPECT_EQ(Countries[1].Armies, 7);
}

// The hosting machine's players stay while its prompt is up; its own
// client's link going meanwhile ends in one idle state.
TEST_F(InternetModeTest, TheHostsOwnLinkGoingDuringThePromptEndsInOneIdleState) {
    OnlineGame(Server, 4);
    IsHosting = -1;
    // WhileOpen runs while the prompt box is open. The host drops this machine's own client at
    // that moment, and the session still has to log one closed line, one goodbye and one save.
    Boxes.WhileOpen = [] {
        EXPECT_TRUE(Current->Client.Connected()) << "still linked while the prompt is up";
        Current->Server.Disconnect(1);
        EXPECT_TRUE(QTest::qWaitFor([] { return !Current->Client.Connected(); }, kWaitMs));
        QCoreApplication::processEvents();
    };
    Switch->DisconnectSession("Lost.");
    EXPECT_FALSE(Client.Connected());
    EXPECT_EQ(Times("Revu: Disconnected Connection Closed"), 1);
    EXPECT_EQ(Times("Revu: Goodbye, Ann"), 1);
    EXPECT_TRUE(Logged("Revu: Shutting Down Host..."));
    EXPECT_FALSE(Logged("Revu: Ready."));
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_EQ(Boxes.Queries.size(), 1u);
    // Saved once, with the game as it stood.
    EXPECT_TRUE(std::filesystem::exists(SlotFile(4)));
    ExpectInternetIdle();
}

// A player who joined lets go of the host before his prompt: the host sees
// him leave while the prompt is still up.
TEST_F(InternetModeTest, AJoinerLetsGoOfTheHostBeforeThePrompt) {
    OnlineGame(PeerHost, 4);
    // These are statics because the WhileOpen lambda captures nothing, and they are reset on each
    // run. linkedDuringPrompt starts true, so the check fails if the hook never runs.
    static bool linkedDuringPrompt;
    static bool hostSawTheClose;
    static std::vector<std::string> loggedBeforePrompt;
    linkedDuringPrompt = true;
    hostSawTheClose = false;
    Boxes.WhileOpen = [] {
        linkedDuringPrompt = Current->Client.Connected();
        hostSawTheClose = QTest::qWaitFor([] { return !Current->PeerHost.Connected(1); }, kWaitMs);
        loggedBeforePrompt = Current->Log.Lines;
    };
    Switch->DisconnectSession("Lost.");
    EXPECT_FALSE(linkedDuringPrompt);
    EXPECT_TRUE(hostSawTheClose);
    // By the time the prompt opens, only the Disconnecting Client line has been logged and the
    // link is already gone.
    EXPECT_EQ(loggedBeforePrompt, std::vector<std::string>{"Revu: Disconnecting Client..."});
    EXPECT_EQ(Times("Revu: Disconnecting Client..."), 1);
    // The link's end is its own: no line of a lost link.
    EXPECT_FALSE(Logged("Revu: Disconnected Connection Closed"));
    EXPECT_EQ(Times("Revu: Goodbye, Ann"), 1);
    EXPECT_FALSE(Logged("Revu: Ready."));
    EXPECT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(SlotFile(4)));
    ExpectInternetIdle();
}

TEST_F(InternetModeTest, DisconnectSessionAfterTheGameWasClosedKeepsTheLastSave) {
    OnlineGame(PeerHost, 5);
    {
        // A marker file stands in for the last save. The host closes first, so the session is over
        // before the later DisconnectSession call, which must not overwrite the file.
        std::ofstream old(SlotFile(5), std::ios::binary);
        old << "last good save";
    }
    PeerHost.Disconnect(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Logged("Revu: Ready."); }, kWaitMs));
    // A send that was still waiting fails afterwards.
    Switch->DisconnectSession("Message Did Not Transfer Properly.");
    std::ifstream in(SlotFile(5), std::ios::binary);
    // Reads the whole file, byte for byte, into a string.
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "last good save");
    ExpectInternetIdle();
}

}  // namespace
