/*
 * Drives the world-map window's connection to a game host through real local sockets. The host is
 * scripted and the club server is a loopback. Fixture hooks stand in for the player dialog and the
 * status windows, and the status log and the message boxes are recorded. Each test scripts the
 * host, writes or leaves out a player profile, and then clicks Connect, or calls LogOnHostClient
 * for a hosting player. It then checks the frames the host got, the game tables, the order of log
 * lines, the boxes and the screen left behind. Parameterized suites cover turn states, logon
 * failures, connect-face checks and hosts that never answer.
 */
#include "worldmap/client_connect.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "club/orbal_game_form.h"
#include "club/player_profile.h"
#include "club/status_form.h"
#include "dialogs/dialog_chrome.h"
#include "netplay/client_dispatch.h"
#include "netplay/club_requests.h"
#include "netplay/game_links.h"
#include "platform/fake_tcp.h"
#include "platform/qt_tcp.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/saved_game.h"
#include "rules/saved_game_records.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "support/loopback_club_server.h"
#include "event_pacer.h"
#include "support/hosted_games.h"
#include "support/scripted_game_host.h"
#include "world_map_fixture.h"
#include "worldmap/command_bar.h"
#include "worldmap/internet_mode.h"
#include "worldmap/world_map_menus.h"

namespace {

// Box texts that the failure tests compare exactly against MessageTexts.
constexpr char kHostDidNotRespond[] = "Host Did Not Respond.  Disconnecting.";
constexpr char kGameNotTransferred[] = "Game Did Not Transfer Properly.  Disconnecting.";
constexpr char kMessageNotTransferred[] = "Message Did Not Transfer Properly.  Disconnecting.";
constexpr char kRestricted[] = "Sorry, Connection Has Been Refused. Email This Game Host For More Information!";

class ClientConnectTest : public WorldMapWindowTest {
protected:
    // XDG_CONFIG_HOME is pointed into the test folder so player profiles are written there; the
    // old value is kept for TearDown. The modal driver and status log are installed here so every
    // box and log line of a test is recorded.
    void SetUp() override {
        WorldMapWindowTest::SetUp();
        InstallPacer(&Events);
        LoadFixtureWorld();
        std::filesystem::create_directories(AppPath + "/qzdfiles");
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", (Folder->Path() / "config").string().c_str());
        ResetInternetState();
        InstallModalDriver(&Boxes);
        InstallStatusLog(&Log);
        GameRunning = 0;
        CountMapOpen = 0;
        // By default the host sends an eight-general game whose current player is 0, so tests that
        // do not set Host.Game log on to a game not yet started.
        Host.Game = GameBytes(EightGeneralGame(0));
    }

    // Tears down in reverse order of building. The connection goes before the switch it uses, and
    // the global game link is uninstalled before its object is freed. Any StatusForm still open is
    // closed and deleted. The window's socket pointers are cleared because they point into this
    // fixture. The pacer is removed only after the base TearDown.
    void TearDown() override {
        Connection.reset();
        Switch.reset();
        if (GameLinkOf) InstallGameLink(nullptr);
        GameLinkOf.reset();
        Dispatch.reset();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "StatusForm") window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Window->IPPort1 = nullptr;
        Window->IPPort2 = nullptr;
        Window->IPD1 = nullptr;
        InstallStatusLog(nullptr);
        InstallModalDriver(nullptr);
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
        GameRunning = 0;
        ResetInternetState();
        WorldMapWindowTest::TearDown();
        InstallPacer(nullptr);
    }

    // The window in internet mode, idle, with the button's handler on
    // `client` (the real one unless a test needs a scripted control).
    void Start(TcpClientControl* client = nullptr) {
        Window->IPPort1 = client ? client : &Client;
        Window->IPPort2 = &ClubClient;
        Window->IPD1 = &Server;
        Window->show();
        Switch = std::make_unique<InternetModeSwitch>(*Window);
        // The game link and dispatch are built only for the real client; a scripted client runs
        // without them, so no game frames are handled.
        if (!client) {
            GameLinkOf = std::make_unique<ClientGameLink>(Client);
            Dispatch = std::make_unique<ClientDispatch>();
            Dispatch->Attach(*GameLinkOf);
            // When the link ends its session with a prompt, the switch handles the disconnection.
            GameLinkOf->OnDisconnectSession = [this](const std::string& prompt) { Switch->DisconnectSession(prompt); };
            InstallGameLink(GameLinkOf.get());
        }
        Connection = std::make_unique<ClientConnection>(*Window, &Club);
        // The hooks send the dialogs and status windows to this fixture's methods, so no real
        // dialog waits for input.
        Connection->Hooks.ShowPlayerDialog = [this] { PlayerDialog(); };
        Connection->Hooks.WatchStatusForm = [this](std::int16_t face) { WatchStatus(face); };
        Connection->Hooks.ShowHostWelcome = [this] { HostWelcome(); };
        // Entering internet mode happens before the ports are set, and the log is cleared last, so
        // tests see only the lines their own connect writes.
        Window->Menus->MenuGameOrbalon->trigger();
        ASSERT_EQ(InternetMode, 1);
        GamePort = Host.Port();
        ClubAddress = "127.0.0.1";
        ClubDomain = "";
        ClubPort = ClubServer.Port();
        Log.Lines.clear();
    }

    // The assert inside this void helper stops only the helper, not the calling test.
    void WriteProfile(const std::string& name, const std::string& email = "ann@example.com",
                      const std::string& password = "s3cret") {
        PlayerProfile profile;
        profile.UserName = name;
        profile.UserEmail = email;
        profile.UserPassword = password;
        std::string fault;
        ASSERT_TRUE(WritePlayerProfile(profile, fault)) << fault;
    }

    // The internet player dialog as the player works it: the set-up face
    // takes SetUpName (or is cancelled without one), the host face takes
    // ChosenHost (or is cancelled when CancelHostChoice).
    void PlayerDialog() {
        // Every call records the face it was asked for. Cancelling is signalled by setting
        // InternetDialogMode back to 0 without filling anything in.
        DialogFaces.push_back(InternetDialogMode);
        if (InternetDialogMode == PlayerSetupFace) {
            if (SetUpName.empty()) {
                InternetDialogMode = 0;
                return;
            }
            // The set-up face fills the in-memory identity with SetUpName and fixed email and
            // password texts.
            UserName = SetUpName;
            UserEmail = "set@example.com";
            UserPassword = "pw";
        } else if (InternetDialogMode == ChooseHostFace) {
            if (CancelHostChoice) {
                InternetDialogMode = 0;
                return;
            }
            HostAddress = ChosenHost;
        }
    }

    // The real status window, watched; `Pick` chooses a general (or the
    // observer, 9) and clicks OK once the window is up.
    void WatchStatus(std::int16_t face) {
        // The click is queued with a zero-delay timer, so it runs only after Watch has the window
        // up and its events flowing. Option1 is indexed from 0, so Pick 4 clicks Option1[3]. On
        // the chooser, Pick 0 schedules no click at all; on other faces, ClickWelcome false does
        // the same.
        Faces.push_back(face);
        const bool chooser = face == GeneralChooserFace;
        if ((chooser && Pick > 0) || (!chooser && ClickWelcome)) {
            QTimer::singleShot(0, [this, chooser] {
                auto* form = qobject_cast<StatusForm*>(TopLevelWindowNamed("StatusForm"));
                ASSERT_TRUE(form);
                if (chooser) form->Option1[Pick - 1]->click();
                QTest::mouseClick(form->ComOkay, Qt::LeftButton);
            });
        }
        StatusForm::Watch(face, {}, 20.0, Window.get());
    }

    // The host's modal welcome, closed with Continue.
    void HostWelcome() {
        // The face recorded is StatusFormMode as it stands when the hook is called. The queued
        // click picks ComHQ when WelcomeToHQ is set and ComOkay otherwise.
        Faces.push_back(StatusFormMode);
        QTimer::singleShot(0, [this] {
            auto* form = qobject_cast<StatusForm*>(TopLevelWindowNamed("StatusForm"));
            ASSERT_TRUE(form);
            QTest::mouseClick(WelcomeToHQ ? form->ComHQ : form->ComOkay, Qt::LeftButton);
        });
        StatusForm::ShowModal(Window.get());
    }

    // A joining player with a whole profile who picks the scripted host.
    void Joining(const std::string& name = "Ann") {
        WriteProfile(name);
        ChosenHost = "127.0.0.1";
    }

    void ClickConnect() { QTest::mouseClick(Window->ComConnect, Qt::LeftButton); }

    // A line counts only if it matches in full.
    bool Logged(const std::string& line) const {
        return std::find(Log.Lines.begin(), Log.Lines.end(), line) != Log.Lines.end();
    }
    long Times(const std::string& line) const { return std::count(Log.Lines.begin(), Log.Lines.end(), line); }
    // `lines` appear in this order (others may stand between them).
    bool LoggedInOrder(const std::vector<std::string>& lines) const {
        auto at = Log.Lines.begin();
        for (const std::string& line : lines) {
            at = std::find(at, Log.Lines.end(), line);
            if (at == Log.Lines.end()) return false;
            ++at;
        }
        return true;
    }
    // The notices shown: plain boxes, and the game's own boxes with one
    // button (an ended session's prompt).
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : Boxes.Messages) texts.push_back(message.Text);
        for (const auto& query : Boxes.Queries)
            if (query.FalseCaption.empty()) texts.push_back(query.Message);
        return texts;
    }

    // The internet idle screen.
    void ExpectIdle() {
        EXPECT_EQ(InternetMode, 1);
        EXPECT_EQ(GameRunning, 0);
        EXPECT_EQ(IsHosting, 0);
        EXPECT_NE(Window->ComConnect->Caption().toStdString(), "Disconnect");
        EXPECT_TRUE(Window->ComConnect->isEnabled());
        EXPECT_TRUE(Window->ComConnect->isVisibleTo(Window.get()));
        EXPECT_TRUE(Window->ComMenuInternet->isEnabled());
        EXPECT_FALSE(Window->ContinentImages[1]->isEnabled());
        EXPECT_FALSE(Window->IPPort1->Connected());
        EXPECT_FALSE(Connection->LoggedOnToGameHost());
    }

    // Its Clock is the time the tests read to measure waits, and OnSlice runs on each of its
    // slices.
    EventPacer Events;
    // Records each box and query shown and answers queries from its Answers list.
    ScriptedModalDriver Boxes;
    RecordingStatusLog Log;
    ScriptedGameHost Host;
    LoopbackClubServer ClubServer;
    QtTcpClient Client;
    QtTcpClient ClubClient;
    QtTcpServer Server;
    // Club requests go out over ClubClient, the socket that Start points IPPort2 to.
    ClubRequests Club{ClubClient};
    std::unique_ptr<ClientGameLink> GameLinkOf;
    std::unique_ptr<ClientDispatch> Dispatch;
    std::unique_ptr<InternetModeSwitch> Switch;
    std::unique_ptr<ClientConnection> Connection;
    QByteArray SavedConfigHome;

    // The faces PlayerDialog was asked for, in order.
    std::vector<std::int16_t> DialogFaces;
    // The status faces the hooks were asked to show, in order.
    std::vector<std::int16_t> Faces;
    std::string SetUpName;
    std::string ChosenHost;
    bool CancelHostChoice = false;
    int Pick = 0;  // the general clicked in the chooser; 0 leaves it alone
    bool ClickWelcome = true;
    bool WelcomeToHQ = false;  // the host leaves his welcome for the Headquarters
    FakeTcpClient Fake;
};

// ---- the whole logon ----

TEST_F(ClientConnectTest, FullLogonLoadsTheHostsGameAndTakesTheChosenGeneral) {
    Start();
    Joining("Ann");
    SavedGame game = EightGeneralGame(3);
    game.Countries[7].Armies = 42;
    Host.Game = GameBytes(game);
    Pick = 4;
    ClickConnect();

    // The game is saved and transferred twice, once before the general choice and once after it,
    // and the status query comes last.
    EXPECT_EQ(Host.Tags(), (std::vector<std::string>{"XJ4LOGON", "XJ4_RES2", "XJ4_REST", "XJ4_IDEA", "XJ4_RES2",
                                                     "XJ4_REST", "XJ4_PSTA"}));
    EXPECT_EQ(Host.FramesTagged("XJ4LOGON")[0].Payload, "Ann~!~!");
    // The first field of the choice is the picked general, 4.
    EXPECT_EQ(Host.FramesTagged("XJ4_IDEA")[0].Payload, "4~!Ann~!~!XJV 5.00~!");
    EXPECT_EQ(Countries[7].Armies, 42);
    EXPECT_EQ(MyPlayer, 4);
    EXPECT_EQ(ChosenGeneral, "4");  // the host's answer to the status query
    EXPECT_EQ(Players[4].Kind.Text(), "h");
    EXPECT_EQ(Players[4].Name.Trimmed(), "Ann");
    EXPECT_EQ(GameRunning, -1);
    EXPECT_EQ(Faces, (std::vector<std::int16_t>{GeneralChooserFace, WelcomeFace}));
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    EXPECT_TRUE(Connection->LoggedOnToGameHost());
    EXPECT_TRUE(LoggedInOrder({"Revu: Connecting To 127.0.0.1...", "Revu: Connecting To Host (Attempt 1)...",
                               "Revu: Connected OK", "Revu: Logging Onto Host...", "Host: Welcome, Ann.",
                               "Revu: Refreshing Game...", "Revu: Sending Your General Choice...", "Revu: Done.",
                               "Revu: Initializing Game...", "Revu: Retrieving Your Status...", "Revu: Done.",
                               "Revu: General Computer 3's Turn."}));
    EXPECT_TRUE(MessageTexts().empty());
    // The password never reaches the log.
    for (const std::string& line : Log.Lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    // Logged on: the club requests may now pass rankings on, one for this
    // logon.
    Club.LoggedOnToGameHost = [this] { return Connection->LoggedOnToGameHost(); };
    EXPECT_TRUE(Club.LoggedOnToGameHost());
    EXPECT_EQ(Connection->LogonNumber(), 1u);
}

// One row of the turn-state table. Current is the saved game's current general, with 0 meaning not
// yet started. Buttons is the bar state whose flags are expected. Pass, PassEnabled and Bottom are
// the pass button and bottom-line texts, and LogLine is the last log line expected.
struct TurnRow {
    const char* Name;
    bool Hosting;
    int Pick;  // joining: the general chosen, 9 observer
    std::int16_t Current;
    bool Continents;
    int Buttons;
    const char* Pass;
    bool PassEnabled;
    const char* Bottom;
    const char* LogLine;
};

class TurnStateRows : public ClientConnectTest, public ::testing::WithParamInterface<TurnRow> {};

TEST_P(TurnStateRows, TheScreenShowsWhoseTurnItIs) {
    const TurnRow row = GetParam();
    Start();
    SavedGame game = EightGeneralGame(row.Current);
    // Generals 2 to MaxGenerals are made human, and general 1 is the hosting side as the host rows
    // show, so the chooser has no general free.
    if (row.Pick == 9) {
        // Every general taken: the chooser offers nothing but the observer.
        for (int g = 2; g <= MaxGenerals; ++g) game.Players[g].Kind = PlayerKindHuman;
    }
    Host.Game = GameBytes(game);
    if (row.Hosting) {
        IsHosting = -1;
        WriteProfile("Hostman");
        HostAddress = "127.0.0.1";
        // A hosting row logs on through the host's own client and is expected to be general 1.
        Connection->LogOnHostClient();
    } else {
        Joining("Ann");
        // For the observer rows the chooser is left alone, so the connection itself sends the
        // observer, 9.
        Pick = row.Pick == 9 ? 0 : row.Pick;
        ClickConnect();
    }
    ASSERT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    EXPECT_EQ(MyPlayer, row.Hosting ? 1 : row.Pick);
    EXPECT_EQ(Window->ContinentImages[1]->isEnabled(), row.Continents);
    // The bar's expected Connect and Hot Line flags come from the same table the program uses for
    // that bar state.
    const MainButtonState bar = GetMainButtonState(row.Buttons);
    EXPECT_EQ(Window->ComConnect->isEnabled(), bar.ConnectEnabled != 0);
    EXPECT_EQ(Window->ComHotLine->isVisibleTo(Window.get()), bar.HotLineVisible != 0);
    EXPECT_TRUE(Window->ComMenuFile->isEnabled());
    EXPECT_EQ(Window->ComPass->Caption().toStdString(), row.Pass);
    EXPECT_EQ(Window->ComPass->isEnabled(), row.PassEnabled);
    EXPECT_EQ(Window->LabelStatusBottom->text().toStdString(), row.Bottom);
    EXPECT_EQ(Log.Lines.back(), row.LogLine);
    if (row.Hosting) {
        EXPECT_EQ(Faces, (std::vector<std::int16_t>{WelcomeFace}));
        EXPECT_TRUE(DialogFaces.empty());
        EXPECT_EQ(Host.FramesTagged("XJ4_IDEA")[0].Fields()[0], "1");
    } else if (row.Pick == 9) {
        EXPECT_EQ(Faces, (std::vector<std::int16_t>{GeneralChooserFace, ObserverWelcomeFace}));
        EXPECT_EQ(Host.FramesTagged("XJ4_IDEA")[0].Fields()[0], "9");
        for (int g = 2; g <= MaxGenerals; ++g) EXPECT_NE(Players[g].Name.Trimmed(), "Ann");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TurnStateRows,
    ::testing::Values(
        TurnRow{"HostsTurn", true, 1, 1, true, ButtonsNetMyTurn, "Pass", true,
                "Welcome, General Hostman, it is your turn...", "Host: Standing By For Player Connections..."},
        TurnRow{"JoinersTurn", false, 2, 2, true, ButtonsNetMyTurn, "Pass", true,
                "Welcome, General Ann, it is your turn...", "Revu: General Ann's Turn."},
        TurnRow{"HostSeesAnother", true, 1, 5, false, ButtonsNetOtherTurn, "Start", true,
                "Game Resumed - General Computer 5's Turn. Press 'Start' To Begin...",
                "Host: Standing By For Player Connections..."},
        TurnRow{"JoinerSeesAnother", false, 2, 5, false, ButtonsNetOtherTurn, "Pass", false,
                "Welcome, General Ann, it is General Computer 5's turn...", "Revu: General Computer 5's Turn."},
        TurnRow{"HostBeforeStart", true, 1, 0, false, ButtonsNetOtherTurn, "Start", true,
                "When Everyone Is Connected, Press 'Start' To Begin The Game.",
                "Host: Standing By For Player Connections..."},
        TurnRow{"JoinerBeforeStart", false, 2, 0, false, ButtonsNetOtherTurn, "Pass", false, "Waiting For Host...",
                "Revu: Waiting For Host To Start The Game..."},
        TurnRow{"ObserverSeesAnother", false, 9, 5, false, ButtonsNetOtherTurn, "Pass", false, "",
                "Revu: General Computer 5's Turn."},
        TurnRow{"ObserverBeforeStart", false, 9, 0, false, ButtonsNetOtherTurn, "Pass", false, "Waiting For Host...",
                "Revu: Waiting For Host To Start The Game..."}),
    [](const ::testing::TestParamInfo<TurnRow>& info) { return std::string(info.param.Name); });

TEST_F(ClientConnectTest, AChooserLeftAloneSendsItsPreselectionAndAnEmptyOneAnObserver) {
    Start();
    Joining("Ann");
    SavedGame game = EightGeneralGame(0);
    // Only general 2 is made human, so the chooser preselects general 3 and sends it without a
    // click.
    game.Players[2].Kind = PlayerKindHuman;  // general 3 is the first one free
    Host.Game = GameBytes(game);
    ChosenGeneral = "6";  // an older choice never counts
    ClickConnect();
    EXPECT_EQ(Host.FramesTagged("XJ4_IDEA")[0].Fields()[0], "3");
    EXPECT_EQ(MyPlayer, 3);
}

TEST_F(ClientConnectTest, ConfirmationsOfTheLogonInSeparateChunksStillLoadTheGameSavedAfterTheRequest) {
    Start();
    Joining("Ann");
    // The logon confirmations come in separate chunks. GameAfterSave is the game the host sends
    // after the save request, so the 77 armies show that the later game, not the earlier one, was
    // loaded.
    Host.SplitLogonConfirmations = true;
    SavedGame before = EightGeneralGame(0);
    SavedGame after = EightGeneralGame(0);
    after.Countries[9].Armies = 77;
    Host.Game = GameBytes(before);
    Host.GameAfterSave = GameBytes(after);
    Pick = 2;
    ClickConnect();
    ASSERT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    EXPECT_EQ(Countries[9].Armies, 77);
    EXPECT_EQ(MyPlayer, 2);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ClientConnectTest, ABusyHostIsAskedFourTimesWithThreePausesOfFifteenSeconds) {
    Start();
    Joining("Ann");
    // Four busy replies use up every attempt. Only the three waits between them are logged, so the
    // clock ends between 45 and 60. The last reply is logged as a host line and shown as the
    // single box.
    for (int i = 0; i < 4; ++i) Host.LogonReplies.push_back(ScriptedGameHost::BusyReply);
    ClickConnect();
    EXPECT_EQ(Host.FramesTagged("XJ4LOGON").size(), 4u);
    EXPECT_EQ(Host.Frames.size(), 4u);
    EXPECT_EQ(Times("Revu: Another Player Is Logging On. Waiting 15 Seconds..."), 3);
    EXPECT_GE(Events.Clock, 45.0);
    EXPECT_LT(Events.Clock, 60.0);
    EXPECT_EQ(Times(std::string("Host: ") + ScriptedGameHost::BusyReply), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{ScriptedGameHost::BusyReply});
    ExpectIdle();
}

TEST_F(ClientConnectTest, AHostBusyOnceThenWelcomingLogsOn) {
    Start();
    Joining("Ann");
    Host.LogonReplies = {ScriptedGameHost::BusyReply, "Welcome, Ann."};
    Pick = 2;
    ClickConnect();
    EXPECT_EQ(Host.FramesTagged("XJ4LOGON").size(), 2u);
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
}

// ---- logon failures ----

struct LogonFailure {
    // Script changes the host before the connect. LogLine must appear in the log, and Prompt is
    // the only box expected.
    const char* Name;
    std::function<void(ScriptedGameHost&)> Script;
    const char* LogLine;
    const char* Prompt;
};

class LogonFailures : public ClientConnectTest, public ::testing::WithParamInterface<LogonFailure> {};

TEST_P(LogonFailures, LogTheirLineAndEndThroughTheDisconnection) {
    const LogonFailure c = GetParam();
    Start();
    Joining("Ann");
    Pick = 2;
    c.Script(Host);
    ClickConnect();
    EXPECT_TRUE(Logged(c.LogLine)) << c.LogLine;
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.Prompt});
    // Every failure ends with the same lines in the same order. The host's sockets must all close
    // within two seconds of real time.
    EXPECT_TRUE(LoggedInOrder({c.LogLine, "Revu: Disconnecting Client...", "Revu: Goodbye, Ann"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Host.OpenConnections() == 0; }, 2000));
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Connect To Host");
    ExpectIdle();
}

SavedGame GameWithOwner12() {
    SavedGame game = EightGeneralGame(0);
    // A game with an owner of 12 on country 1, which the transfer refuses, as the OwnerTwelve row
    // and the refused-transfer test show.
    game.Countries[1].Owner = 12;
    return game;
}

std::string WithGeneralCount(std::int16_t count) {
    std::string bytes = GameBytes(EightGeneralGame(0));
    // Writes the count low byte first into the two bytes at SavedPlayerCountOffset; for example, 9
    // becomes 0x09, 0x00.
    bytes[SavedPlayerCountOffset] = static_cast<char>(count & 0xFF);
    bytes[SavedPlayerCountOffset + 1] = static_cast<char>(count >> 8);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LogonFailures,
    ::testing::Values(
        LogonFailure{"LogonUnconfirmed", [](ScriptedGameHost& h) { h.Unconfirmed = {"XJ4LOGON"}; },
                     "Revu: Host Did Not Respond.  Disconnecting.", kHostDidNotRespond},
        LogonFailure{"LogonConfirmedWithoutReply", [](ScriptedGameHost& h) { h.Unanswered = {"XJ4LOGON"}; },
                     "Revu: Can't Connect. Reason Unknown.", kHostDidNotRespond},
        LogonFailure{"RestrictedUser", [](ScriptedGameHost& h) { h.LogonReplies = {kRestricted}; },
                     "Host: Sorry, Connection Has Been Refused. Email This Game Host For More Information!",
                     kRestricted},
        LogonFailure{"BusyWordsInAnotherCase",
                     [](ScriptedGameHost& h) { h.LogonReplies = {"Sorry, another player is logging on."}; },
                     "Host: Sorry, another player is logging on.", "Sorry, another player is logging on."},
        LogonFailure{"SaveUnconfirmed", [](ScriptedGameHost& h) { h.Unconfirmed = {"XJ4_RES2"}; },
                     "Revu: Game Did Not Transfer Properly.  Disconnecting.", kGameNotTransferred},
        LogonFailure{"TransferUnconfirmed", [](ScriptedGameHost& h) { h.Unconfirmed = {"XJ4_REST"}; },
                     "Revu: Game Did Not Transfer Properly.  Disconnecting.", kGameNotTransferred},
        LogonFailure{"NoGameSent", [](ScriptedGameHost& h) { h.Unanswered = {"XJ4_REST"}; },
                     "Revu: Game Did Not Transfer Properly.  Disconnecting.", kGameNotTransferred},
        LogonFailure{"ChoiceUnconfirmed", [](ScriptedGameHost& h) { h.Unconfirmed = {"XJ4_IDEA"}; },
                     "Revu: Message Did Not Transfer Properly.  Disconnecting.", kMessageNotTransferred},
        LogonFailure{"StatusUnconfirmed", [](ScriptedGameHost& h) { h.Unconfirmed = {"XJ4_PSTA"}; },
                     "Revu: Status Info Did Not Transfer Properly.  Disconnecting.", kGameNotTransferred},
        LogonFailure{"GameShort", [](ScriptedGameHost& h) { h.Game.pop_back(); },
                     "Revu: Game Did Not Transfer Properly.  Disconnecting.", kGameNotTransferred},
        LogonFailure{"GameLong", [](ScriptedGameHost& h) { h.Game.push_back('\0'); },
                     "Revu: Game Did Not Transfer Properly.  Disconnecting.", kGameNotTransferred},
        LogonFailure{"NineGenerals", [](ScriptedGameHost& h) { h.Game = WithGeneralCount(9); },
                     "Revu: Game Did Not Transfer Properly.  Disconnecting.", kGameNotTransferred},
        LogonFailure{"OwnerTwelve", [](ScriptedGameHost& h) { h.Game = GameBytes(GameWithOwner12()); },
                     "Revu: Game Did Not Transfer Properly.  Disconnecting.", kGameNotTransferred}),
    [](const ::testing::TestParamInfo<LogonFailure>& info) { return std::string(info.param.Name); });

TEST_F(ClientConnectTest, ARefusedTransferNeverReachesTheTables) {
    Start();
    Joining("Ann");
    Host.Game = GameBytes(GameWithOwner12());
    bool seen = false;
    // The tables are checked on every pacer slice, so even a brief load of the refused game would
    // set `seen`.
    Events.OnSlice = [&] { seen = seen || Countries[1].Owner == 12; };
    ClickConnect();
    Events.OnSlice = nullptr;
    EXPECT_TRUE(Logged("Revu: Game Did Not Transfer Properly.  Disconnecting."));
    EXPECT_FALSE(seen);
    EXPECT_NE(Countries[1].Owner, 12);
    // No general choice is sent after a refused transfer.
    EXPECT_TRUE(Host.FramesTagged("XJ4_IDEA").empty());
}

TEST_F(ClientConnectTest, AHostThatDropsTheLinkDuringTheLogonEndsItThroughThePromptOfItsStep) {
    Start();
    Joining("Ann");
    // The socket is cut as soon as the save request arrives; the script returns false for every
    // other tag.
    Host.Script = [](const ScriptedGameHost::ReceivedFrame& frame, QTcpSocket& socket) {
        if (frame.Tag != "XJ4_RES2") return false;
        socket.abort();
        return true;
    };
    ClickConnect();
    const std::string closed = "The Connection To The Game Host Was Closed Before The Logon Was Done.";
    // The box joins the step's prompt and the closure reason with a blank line.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kGameNotTransferred) + "\r\n\r\n" + closed});
    EXPECT_TRUE(LoggedInOrder({"Revu: Refreshing Game...", "Revu: Disconnected Connection Closed", "Revu: " + closed,
                               "Revu: Game Did Not Transfer Properly.  Disconnecting.", "Revu: Disconnecting Client...",
                               "Revu: Goodbye, Ann"}));
    // The lost link's own ending leaves the idle screen to the prompt.
    EXPECT_FALSE(Logged("Revu: Ready."));
    EXPECT_TRUE(Host.FramesTagged("XJ4_REST").empty());
    ExpectIdle();
}

// What the last link left half received is nothing to the next one: a host
// that dropped the link in the middle of a message leaves no text in front
// of the next host's first answer.
TEST_F(ClientConnectTest, AMessageLeftHalfReceivedByALinkThatDroppedIsNothingToTheNext) {
    Start();
    Joining("Ann");
    Pick = 2;
    bool dropped = false;
    // The first logon gets a welcome frame without its last 8 bytes, followed by a disconnect. A
    // later logon is answered normally, so it must log the whole welcome.
    Host.Script = [&dropped](const ScriptedGameHost::ReceivedFrame& frame, QTcpSocket& socket) {
        if (dropped || frame.Tag != "XJ4LOGON") return false;
        dropped = true;
        const std::string welcome = ScriptedGameHost::Frame("XJ4_CNCT", "Welcome, Ann.");
        ScriptedGameHost::Send(socket, welcome.substr(0, welcome.size() - 8));
        socket.disconnectFromHost();
        return true;
    };
    ClickConnect();
    ASSERT_TRUE(dropped);
    ExpectIdle();
    // The first attempt's boxes, queries and log lines are cleared so the checks see only the
    // second connect.
    Boxes.Messages.clear();
    Boxes.Queries.clear();
    Log.Lines.clear();
    ClickConnect();
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    EXPECT_TRUE(Logged("Host: Welcome, Ann.")) << ::testing::PrintToString(Log.Lines);
    EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
}

// A game that came but cannot be stored (here a folder stands where the
// file goes, which no write replaces, not even root's) fails the transfer
// at once, as one that did not come, with the reason in the log and the box.
TEST_F(ClientConnectTest, AGameThatCannotBeStoredFailsTheTransferAtOnceSayingWhy) {
    Start();
    Joining("Ann");
    Pick = 2;
    // The directory sits where the received game would be written, so the store fails.
    std::filesystem::create_directories(AppPath + "/qzdfiles/tempgame.kzd");
    ClickConnect();
    const std::string why = "The game from the host could not be stored in qzdfiles/tempgame.kzd: ";
    const auto line = std::find_if(Log.Lines.begin(), Log.Lines.end(),
                                   [&why](const std::string& l) { return l.starts_with("Revu: " + why); });
    ASSERT_NE(line, Log.Lines.end());
    // Drops the six-character "Revu: " prefix, keeping the reason that also goes into the box.
    const std::string stored = line->substr(6);
    EXPECT_TRUE(LoggedInOrder({"Revu: " + stored, "Revu: Game Did Not Transfer Properly.  Disconnecting.",
                               "Revu: Disconnecting Client...", "Revu: Goodbye, Ann"}));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kGameNotTransferred) + "\r\n\r\n" + stored});
    // Nothing waits out the time-out for a game that has come.
    EXPECT_LT(Events.Clock, NetTimeout);
    EXPECT_TRUE(Host.FramesTagged("XJ4_IDEA").empty());
    EXPECT_TRUE(std::filesystem::is_directory(AppPath + "/qzdfiles/tempgame.kzd"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Host.OpenConnections() == 0; }, 2000));
    ExpectIdle();
}

// ---- connect-face failures ----

TEST_F(ClientConnectTest, AnEmptyProfileAlwaysAsksForThePlayerSetUpEvenWithTheGuestIdentity) {
    Start();
    // The Headquarters guest, held only in memory.
    UserName = "New User";
    UserEmail = "guest@example.com";
    UserPassword = "guestpw";
    // The guest identity exists only in memory, so with no profile the set-up face comes first.
    // SetUpName is empty, so it is cancelled and nothing is logged or sent, yet a profile file
    // exists afterwards.
    ClickConnect();
    EXPECT_EQ(DialogFaces, std::vector<std::int16_t>{PlayerSetupFace});
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(Log.Lines.empty());
    EXPECT_TRUE(Host.Frames.empty());
    EXPECT_TRUE(std::filesystem::exists(PlayerProfilePath()));
    ExpectIdle();

    // Set up, the host is chosen next and the player logs on as himself.
    SetUpName = "Bea";
    ChosenHost = "127.0.0.1";
    Pick = 2;
    // The second connect asks for the set-up again, then for the host, and logs on with the name
    // just set up.
    ClickConnect();
    EXPECT_EQ(DialogFaces, (std::vector<std::int16_t>{PlayerSetupFace, PlayerSetupFace, ChooseHostFace}));
    ASSERT_FALSE(Host.FramesTagged("XJ4LOGON").empty());
    EXPECT_EQ(Host.FramesTagged("XJ4LOGON")[0].Fields()[0], "Bea");
}

TEST_F(ClientConnectTest, TheHostsOwnClientAsksOnlyForAMissingSetUpNeverForAHost) {
    Start();
    Host.Game = GameBytes(EightGeneralGame(1));
    IsHosting = -1;
    HostAddress = "127.0.0.1";
    // No profile: the set-up comes first, cancelled it logs nobody on.
    Connection->LogOnHostClient();
    EXPECT_EQ(DialogFaces, std::vector<std::int16_t>{PlayerSetupFace});
    EXPECT_TRUE(Host.FramesTagged("XJ4LOGON").empty());
    EXPECT_TRUE(MessageTexts().empty());

    IsHosting = -1;
    HostAddress = "127.0.0.1";
    // The second try logs the host's client on as general 1 and leaves OnlineSaveSlot as it was.
    OnlineSaveSlot = 3;
    SetUpName = "Hostman";
    Connection->LogOnHostClient();
    EXPECT_EQ(OnlineSaveSlot, 3);
    EXPECT_EQ(DialogFaces, (std::vector<std::int16_t>{PlayerSetupFace, PlayerSetupFace}));
    ASSERT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    EXPECT_EQ(Host.FramesTagged("XJ4LOGON")[0].Fields()[0], "Hostman");
    EXPECT_EQ(MyPlayer, 1);
}

TEST_F(ClientConnectTest, AWholeProfileSkipsTheSetUpAndTheHostIsChosenEachTime) {
    Start();
    WriteProfile("Ann");
    // Both host choices are cancelled, so no set-up is asked for and no connection is made.
    CancelHostChoice = true;
    ClickConnect();
    ClickConnect();
    EXPECT_EQ(DialogFaces, (std::vector<std::int16_t>{ChooseHostFace, ChooseHostFace}));
    EXPECT_EQ(UserName, "Ann");
    EXPECT_TRUE(MessageTexts().empty());
    ExpectIdle();
}

// One connect-face row. An empty Message means no box is expected, and each of LogLines must
// appear somewhere in the log.
struct FaceCheck {
    const char* Name;
    const char* ProfileName;
    const char* HostChoice;
    const char* Message;
    std::vector<std::string> LogLines;
};

class ConnectChecks : public ClientConnectTest, public ::testing::WithParamInterface<FaceCheck> {};

TEST_P(ConnectChecks, ShowTheirMessageAndEndIdle) {
    const FaceCheck c = GetParam();
    Start();
    WriteProfile(c.ProfileName);
    ChosenHost = c.HostChoice;
    // Both the club server and the host refuse, so no row can get past connecting and no frame
    // reaches the host.
    ClubServer.Refuse();
    Host.Refuse();
    ClickConnect();
    EXPECT_EQ(MessageTexts(), c.Message[0] ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
    for (const std::string& line : c.LogLines) EXPECT_TRUE(Logged(line)) << line;
    EXPECT_TRUE(Host.Frames.empty());
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ConnectChecks,
    ::testing::Values(
        FaceCheck{"NoHost", "Ann", "  ", "Can't Connect.  Invalid Host Name Or Address", {}},
        FaceCheck{"BlankUserName", "   ", "127.0.0.1", "Can't Connect.  No Name Was Entered.", {}},
        FaceCheck{"LookUpFails", "Ann", "warhost", "", {"Revu: Looking Up Host...", "Revu: Couldn't Connect.", "Revu: Ready."}},
        FaceCheck{"Unresolvable", "Ann", "300.1.2.3", "Can't Connect.  Host Name Or Address Couldn't Be Resolved.",
                  {"Revu: Connecting To 300.1.2.3...", "Revu: Couldn't Connect."}},
        FaceCheck{"RefusedAtOnce", "Ann", "127.0.0.1", "Connection Was Refused. Host May Be Off-line.",
                  {"Revu: Connecting To Host (Attempt 1)...", "Revu: Couldn't Connect.", "Revu: Ready."}}),
    [](const ::testing::TestParamInfo<FaceCheck>& info) { return std::string(info.param.Name); });

TEST_F(ClientConnectTest, ARefusalAtOnceMakesOneAttemptOnly) {
    Start();
    Joining("Ann");
    Host.Refuse();
    ClickConnect();
    EXPECT_EQ(Times("Revu: Connecting To Host (Attempt 1)..."), 1);
    EXPECT_FALSE(Logged("Revu: Connecting To Host (Attempt 2)..."));
    EXPECT_LT(Events.Clock, 20.0);
}

TEST_F(ClientConnectTest, AHostNameIsLookedUpThroughTheClubServer) {
    Start();
    Joining("Ann");
    ChosenHost = "warhost";
    // The club answers the address request with a text holding the IP, and HostAddress is then
    // replaced with it.
    ClubServer.Answer("XJ4_SADD", LoopbackClubServer::Frame("XJ4_SADD", "IP Is -127.0.0.1-"));
    Pick = 2;
    ClickConnect();
    ASSERT_EQ(ClubServer.FramesTagged("XJ4_SADD").size(), 1u);
    EXPECT_TRUE(LoggedInOrder({"Revu: Looking Up Host...", "Revu: Host IP Is 127.0.0.1, Connecting...",
                               "Revu: Connecting To Host (Attempt 1)..."}));
    EXPECT_EQ(HostAddress, "127.0.0.1");
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
}

TEST_F(ClientConnectTest, NoNetworkAddressEmptiesTheLogAndResetsNothing) {
    FakeTcpClient& fake = Fake;
    // With no local address the connect stops with a box, clears the text window, and makes no
    // call on the socket.
    fake.Local.reset();
    Start(&fake);
    Joining("Ann");
    Window->TextWindow->setPlainText("old lines");
    ClickConnect();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can't Initialize.  Not Connected."});
    EXPECT_TRUE(Window->TextWindow->toPlainText().isEmpty());
    EXPECT_TRUE(fake.Calls.empty());
    ExpectIdle();
}

struct SilentCase {
    const char* Name;
    int RefusedOnAttempt;  // 0: never answers
    const char* Message;
    const char* LogLine;
};

class SilentHosts : public ClientConnectTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentHosts, ThreeAttemptsOfAThirdOfTheTimeOutEach) {
    const SilentCase c = GetParam();
    FakeTcpClient& fake = Fake;
    fake.Resolutions["127.0.0.1"] = "127.0.0.1";
    Start(&fake);
    Joining("Ann");
    // A time-out of 6 makes each of the three attempts 2 long, so a host that never answers ends
    // about 6 after the first attempt starts.
    NetTimeout = 6;
    double firstAttempt = -1.0;
    Events.OnSlice = [&] {
        const long connects = std::count(fake.Calls.begin(), fake.Calls.end(), "connect");
        if (connects == 1 && firstAttempt < 0.0) firstAttempt = Events.Clock;
        // The clearing of OnSlice comes before the refusal event fires, so the refusal is sent
        // once, on the attempt the row names.
        if (c.RefusedOnAttempt > 0 && connects == c.RefusedOnAttempt && fake.OnConnected) {
            const auto event = fake.OnConnected;
            Events.OnSlice = nullptr;
            event(61, "Connection refused");
        }
    };
    ClickConnect();
    Events.OnSlice = nullptr;
    EXPECT_EQ(std::count(fake.Calls.begin(), fake.Calls.end(), "connect"), 3);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.Message});
    EXPECT_TRUE(Logged(c.LogLine));
    EXPECT_TRUE(Logged("Revu: Ready."));
    EXPECT_TRUE(Logged("Revu: Connecting To Host (Attempt 3)..."));
    if (c.RefusedOnAttempt == 0) {
        EXPECT_NEAR(Events.Clock - firstAttempt, 6.0, 0.1);
    }
    // The link was reset after the attempts.
    EXPECT_EQ(fake.Calls.back(), "linger on");
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Attempts, SilentHosts,
    ::testing::Values(SilentCase{"NeverAnswers", 0, "Zarvania Timed Out Waiting For A Connection To The Game Host",
                                 "Revu: Couldn't Connect, Timed Out."},
                      SilentCase{"RefusedInTheThird", 3, "Connection Was Refused. Host May Be Off-line.",
                                 "Revu: Couldn't Connect."}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.Name); });

TEST_F(ClientConnectTest, AHostWhoAsksForTheHeadquartersFindsItOpenedFromTheMap) {
    Start();
    int unloads = 0, shows = 0;
    // The hooks only count calls, and the unload also clears HQOpen. The host leaves its welcome
    // through ComHQ, so the room already open is unloaded once and shown once, marked as opened
    // from the map.
    Connection->Hooks.UnloadHQRoomForm = [&] {
        ++unloads;
        HQOpen = 0;
    };
    Connection->Hooks.ShowHQRoomForm = [&] { ++shows; };
    HQOpen = -1;
    IsHosting = -1;
    WriteProfile("Hostman");
    HostAddress = "127.0.0.1";
    WelcomeToHQ = true;
    Connection->LogOnHostClient();
    ASSERT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(HQOpenedFromMap, 1);
    EXPECT_EQ(GoToHQ, 0);
}

// ---- disconnecting ----

TEST_F(ClientConnectTest, DisconnectingDuringAGameCancelChangesNothingYesSavesAndEndsIdle) {
    Start();
    Joining("Ann");
    Pick = 2;
    ClickConnect();
    ASSERT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    OnlineSaveSlot = 4;

    // An answer of 0 cancels the abandon query and leaves the game, socket and logon as they were.
    // The -1 given next confirms it, which saves to the internet slot OnlineSaveSlot names, here
    // 4, and ends idle with one "Ready." line.
    Boxes.Answers = {0};
    ClickConnect();
    ASSERT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_EQ(Boxes.Queries[0].Message, "Abandon Current Game?");
    EXPECT_EQ(GameRunning, -1);
    EXPECT_TRUE(Client.Connected());
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    EXPECT_TRUE(Connection->LoggedOnToGameHost());

    Log.Lines.clear();
    Boxes.Answers = {-1};
    ClickConnect();
    EXPECT_TRUE(std::filesystem::exists(AppPath + "/" + InternetSavedGamePrefix + "4"));
    EXPECT_TRUE(LoggedInOrder({"Revu: Disconnecting Client...", "Revu: Goodbye, Ann", "Revu: Ready."}));
    EXPECT_EQ(Times("Revu: Ready."), 1);
    EXPECT_EQ(Window->ComConnect->Caption().toStdString(), "Connect To Host");
    EXPECT_EQ(UserDisconnecting, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Host.OpenConnections() == 0; }, 2000));
    EXPECT_TRUE(MessageTexts().empty());
    ExpectIdle();
}

TEST_F(ClientConnectTest, AJoinerKeepsNoCopyOfTheGameAndNoGameAsksNothing) {
    Start();
    Joining("Ann");
    Pick = 2;
    ClickConnect();
    ASSERT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    Boxes.Answers = {-1};
    ClickConnect();
    // A joining player writes no saved game on disconnect and logs why.
    EXPECT_TRUE(Logged("Revu: Online Game Not Saved: This Machine Keeps No Copy Of It."));
    EXPECT_FALSE(std::filesystem::exists(AppPath + "/" + InternetSavedGamePrefix + "0"));
    ExpectIdle();

    // Connected with no game running: nothing is asked.
    Boxes.Queries.clear();
    // The socket is connected directly with no logon, and the logon stays unconfirmed, so no game
    // is running; Connect then disconnects without a query.
    Host.Unconfirmed = {"XJ4LOGON"};
    Client.SetRemoteHost("127.0.0.1");
    Client.SetRemotePort(Host.Port());
    Client.SetConnected(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Client.Connected(); }, 2000));
    Log.Lines.clear();
    ClickConnect();
    EXPECT_TRUE(Boxes.Queries.empty());
    EXPECT_TRUE(LoggedInOrder({"Revu: Goodbye, Ann", "Revu: Ready."}));
    ExpectIdle();
}

TEST_F(ClientConnectTest, DisconnectingAHostStopsItsServer) {
    Start();
    // Port 0 starts the server listening before the host logs on; confirming the disconnect must
    // stop it and save to slot 2.
    Server.SetLocalPort(0);
    Server.SetListening(true);
    ASSERT_TRUE(Server.Listening());
    IsHosting = -1;
    WriteProfile("Hostman");
    HostAddress = "127.0.0.1";
    Connection->LogOnHostClient();
    ASSERT_EQ(Window->ComConnect->Caption().toStdString(), "Disconnect");
    OnlineSaveSlot = 2;
    Boxes.Answers = {-1};
    ClickConnect();
    EXPECT_FALSE(Server.Listening());
    EXPECT_TRUE(Logged("Revu: Shutting Down Host..."));
    EXPECT_TRUE(std::filesystem::exists(AppPath + "/" + InternetSavedGamePrefix + "2"));
    ExpectIdle();
}

}  // namespace
