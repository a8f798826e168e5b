#include "worldmap/client_connect.h"

#include "club/orbal_game_form.h"
#include "club/player_profile.h"
#include "club/seat_keys.h"
#include "club/status_form.h"
#include "dialogs/dialog_chrome.h"
#include "netplay/club_requests.h"
#include "netplay/game_links.h"
#include "netplay/online_save.h"
#include "platform/push_button.h"
#include "platform/tcp_control.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/game_close.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/number_reading.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/turn_panel.h"
#include "rules/waits.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"
#include "worldmap/command_bar.h"
#include "worldmap/cont_map.h"

namespace {

constexpr std::int16_t True = -1;
constexpr int ConnectAttempts = 3;
constexpr int BusyRetries = 3;
constexpr double BusyPauseSeconds = 15.0;
// A close of the link or the server ends within this time, reported or not.
constexpr double LinkCloseSeconds = 1.0;
// How long one setting of the remote host may take to look its name up.
constexpr double ResolveSeconds = 10.0;
constexpr std::int16_t ObserverGeneral = 9;

constexpr char HostDidNotRespond[] = "Host Did Not Respond.  Disconnecting.";
constexpr char GameNotTransferred[] = "Game Did Not Transfer Properly.  Disconnecting.";
constexpr char MessageNotTransferred[] = "Message Did Not Transfer Properly.  Disconnecting.";
constexpr char BusyHostWords[] = "Another Player Is Logging On";
constexpr char LinkClosedDuringLogon[] = "The Connection To The Game Host Was Closed Before The Logon Was Done.";

void Run(const std::function<void()>& hook) {
    if (hook) hook();
}

void Log(const std::string& text) { LogStatus(text, "Revu:"); }

// Digits and periods only: taken as a numeric address, never looked up.
bool IsNumericHost(const std::string& host) {
    return host.find_first_not_of("0123456789.") == std::string::npos;
}

std::string GeneralName(int general) {
    if (!IsGeneralSlot(general)) return {};
    return TrimBlanks(Players[general].Name.Text());
}

}  // namespace

ClientConnection::ClientConnection(ContMap& window, ClubRequests* club)
    : QObject(&window), Window(window), Club(club) {
    Hooks.ShowPlayerDialog = [this] { OrbalGameForm::ShowModal(&Window); };
    Hooks.WatchStatusForm = [this](std::int16_t face) { StatusForm::Watch(face, {}, StatusWindowSeconds, &Window); };
    Hooks.ShowHostWelcome = [this] { StatusForm::ShowModal(&Window); };
    connect(Window.ComConnect, &PushButton::Click, this, &ClientConnection::ComConnectClick);
    Window.IPPort1->OnConnected = [this](int status, const std::string& description) {
        ConnectedEvent(status, description);
    };
}

ClientConnection::~ClientConnection() {
    if (Window.IPPort1) Window.IPPort1->OnConnected = nullptr;
}

bool ClientConnection::LoggedOnToGameHost() const { return LoggedOn && Window.IPPort1->Connected(); }

void ClientConnection::ComConnectClick() {
    // The busy command bar keeps the button off while a click runs; a click
    // raised from elsewhere meanwhile (the mode switch) must not start over.
    if (Running) return;
    Running = true;
    SetScreenPointerBusy();
    if (Window.IPPort1->Connected()) {
        DisconnectFace();
    } else {
        ConnectFace();
    }
    Running = false;
}

bool ClientConnection::EnsurePlayerProfile() { return ReadProfileOrSetUp(false); }

void ClientConnection::LogOnHostClient() {
    if (IsHosting == 0 || Window.IPPort1->Connected()) return;
    ComConnectClick();
}

void ClientConnection::ConnectedEvent(int /*status*/, const std::string& description) {
    if (description == "OK") {
        LogStatus("Connected OK", "Revu: ");
        ClientConnected = True;
        ForgetOpenSends();
        // What the last link left half received is not the start of this
        // one's first message.
        ClientReceiveBuffer.clear();
        return;
    }
    ClientConnectFailed = True;
    LogStatus(description, "Revu: ");
    ResetClientLink(*Window.IPPort1);
}

void ClientConnection::ResetToInternetIdle() {
    SetMainButtons(Window, ButtonsInternetIdle);
    EnableMainMenus(Window, True);
    EnableContinents(0);
    CurrentWorldMapView().ShowStatusLabels(true);
    IsHosting = 0;
    Window.unsetCursor();
    SetScreenPointerNormal();
}

void ClientConnection::ClosingStep() {
    if (HQOpen == 0 && Window.isEnabled()) Window.ComFocus->setFocus();
    Window.unsetCursor();
    SetScreenPointerNormal();
}

bool ClientConnection::ReadProfileOrSetUp(bool chooseHost) {
    PlayerProfile profile;
    profile.UserName = UserName;
    profile.UserEmail = UserEmail;
    profile.UserPassword = UserPassword;
    profile.HostAddress = HostAddress;
    const ProfileState state = ReadPlayerProfile(profile);
    if (state == ProfileState::Read) {
        UserName = profile.UserName;
        UserEmail = profile.UserEmail;
        UserPassword = profile.UserPassword;
    }
    // Without a profile of his own the player must set one up: an identity
    // held only in memory (the Headquarters guest) never logs on to a game.
    if (state != ProfileState::Read || UserName.empty() || UserEmail.empty() || UserPassword.empty()) {
        InternetDialogMode = PlayerSetupFace;
        Run(Hooks.ShowPlayerDialog);
        if (!Hooks.ShowPlayerDialog || InternetDialogMode == InternetDialogCancelled) return false;
        Window.repaint();
        WaitSeconds(0.2);
    }
    if (!chooseHost) return true;
    InternetDialogMode = ChooseHostFace;
    Run(Hooks.ShowPlayerDialog);
    return Hooks.ShowPlayerDialog && InternetDialogMode != InternetDialogCancelled;
}

bool ClientConnection::SetRemoteHost() {
    const std::string host = TrimBlanks(HostAddress);
    // A text of digits and periods that is no address is refused at once
    // rather than handed to the name service.
    if (IsNumericHost(host) && !IsDottedAddress(host)) return false;
    for (int tries = 0; tries < 2; ++tries) {
        if (ResolveRemoteHost(*Window.IPPort1, host, ResolveSeconds)) return true;
        if (AppClosing) return false;
    }
    return false;
}

void ClientConnection::ConnectFace() {
    LoggedOn = false;
    SetMainButtons(Window, ButtonsNetBusy);
    EnableMainMenus(Window, 0);
    EnableContinents(0);
    CurrentWorldMapView().ShowStatusLabels(true);

    // The game host's own client logs on too, so it needs the player's
    // profile; only the host to join is its own.
    const bool profileReady = ReadProfileOrSetUp(IsHosting == 0);
    if (!profileReady) {
        ResetToInternetIdle();
        ClosingStep();
        return;
    }
    // The control reads "0.0.0.0" while it is not connected; only a machine
    // without any network gives no address at all.
    if (!Window.IPPort1->LocalAddress()) {
        ShowMessageBox("Can't Initialize.  Not Connected.");
        Window.TextWindow->clear();
        ResetToInternetIdle();
        ClosingStep();
        return;
    }
    if (TrimBlanks(HostAddress).empty()) {
        ShowMessageBox("Can't Connect.  Invalid Host Name Or Address");
        ResetToInternetIdle();
        ClosingStep();
        return;
    }
    if (TrimBlanks(UserName).empty()) {
        ShowMessageBox("Can't Connect.  No Name Was Entered.");
        ResetToInternetIdle();
        ClosingStep();
        return;
    }

    LogStatus("********************** Initializing Client ******************** ", "");
    WaitSeconds(1.0);
    if (IsHosting == 0) Log("Looking Up Host...");
    if (!IsNumericHost(HostAddress)) {
        std::string error = "Can't Connect.  Couldn't Reach Name Server.";
        if (Club) Club->LookUpHostAddress(error);
        if (!error.empty()) {
            Log("Couldn't Connect.");
            ResetClientLink(*Window.IPPort1);
            ResetToInternetIdle();
            Log("Ready.");
            ClosingStep();
            return;
        }
        Log("Host IP Is " + TrimBlanks(LookedUpAddress) + ", Connecting...");
        HostAddress = LookedUpAddress;
    } else {
        Log("Connecting To " + HostAddress + "...");
    }

    ResetClientLink(*Window.IPPort1);
    Window.IPPort1->SetRemotePort(GamePort);
    if (!SetRemoteHost()) {
        ShowMessageBox("Can't Connect.  Host Name Or Address Couldn't Be Resolved.");
        Log("Couldn't Connect.");
        ResetClientLink(*Window.IPPort1);
        ResetToInternetIdle();
        ClosingStep();
        return;
    }

    ClientConnected = 0;
    ClientConnectFailed = 0;
    LogonLinkLoss.clear();
    // From the first attempt on, a link that goes is the logon's to report.
    struct LogonRunning {
        LogonRunning() { LogonUnderWay = true; }
        ~LogonRunning() { LogonUnderWay = false; }
    } running;
    for (int n = 1; n <= ConnectAttempts; ++n) {
        Log("Connecting To Host (Attempt " + std::to_string(n) + ")...");
        Window.IPPort1->SetConnected(true);
        WaitUntil([] { return ClientConnected != 0 || ClientConnectFailed != 0; }, NetTimeout / 3.0);
        Window.setCursor(Qt::WaitCursor);
        if (ClientConnected != 0 || ClientConnectFailed != 0 || AppClosing) break;
    }

    if (AppClosing) {
        ResetClientLink(*Window.IPPort1);
    } else if (ClientConnected != 0) {
        ClientLogOn();
    } else if (ClientConnectFailed != 0) {
        // A refusal is a refusal, whichever attempt it ends.
        Log("Couldn't Connect.");
        ResetClientLink(*Window.IPPort1);
        ShowMessageBox("Connection Was Refused. Host May Be Off-line.");
        ResetToInternetIdle();
        Log("Ready.");
    } else {
        ShowMessageBox("Zarvania Timed Out Waiting For A Connection To The Game Host");
        Log("Couldn't Connect, Timed Out.");
        ResetClientLink(*Window.IPPort1);
        ResetToInternetIdle();
        Log("Ready.");
    }
    ClientConnected = 0;
    ClientConnectFailed = 0;
    ClosingStep();
}

void ClientConnection::DisconnectFace() {
    if (GameRunning != 0) {
        AskAbandonGame();
        if (QueryAnswer != -1) {
            SetScreenPointerNormal();
            return;
        }
        SaveOnlineGame();
    }
    Window.repaint();
    SetScreenPointerBusy();

    SetMainButtons(Window, ButtonsNetBusy);
    EnableMainMenus(Window, 0);
    EnableContinents(0);
    CurrentWorldMapView().ShowStatusLabels(false);
    Window.ComHQ->hide();
    if (HQOpen != 0) Run(Hooks.UnloadHQRoomForm);

    UserDisconnecting = True;
    Log("Disconnecting Client...");
    ResetClientLink(*Window.IPPort1);
    WaitUntil([this] { return !Window.IPPort1->Connected(); }, LinkCloseSeconds, WhileClosing::KeepWaiting);

    if (Window.IPD1->Listening()) {
        Log("Shutting Down Host...");
        for (int id = 1; id <= MaxConnections; ++id) {
            if (Window.IPD1->Connected(id)) Window.IPD1->Disconnect(id);
        }
        Window.IPD1->SetLinger(false);
        Window.IPD1->SetListening(false);
        Window.IPD1->SetLinger(true);
        WaitUntil([this] { return !Window.IPD1->Listening(); }, LinkCloseSeconds, WhileClosing::KeepWaiting);
    }

    UserDisconnecting = 0;
    IsHosting = 0;
    LoggedOn = false;
    Run(Hooks.UnloadRoomForm);
    WaitSeconds(0.5);

    GameRunning = 0;
    CloseGame();
    SetStatusLabels("", "", "", "", "");
    Log("Goodbye, " + TrimBlanks(UserName));
    Window.ComConnect->SetCaption("Connect To Host");

    ResetToInternetIdle();
    Log("Ready.");
    if (Window.isEnabled()) Window.ComFocus->setFocus();
    ClosingStep();
}

// ---- the logon ----

bool ClientConnection::LinkLost() const { return AppClosing || !Window.IPPort1->Connected(); }

bool ClientConnection::SendAndConfirm(const std::string& announcement, const std::string& text) {
    // Nothing is started on a link that has gone.
    if (LinkLost()) return false;
    if (!announcement.empty()) Log(announcement);
    AckReceived = 0;
    ClientSend(text);
    WaitUntil([this] { return AckReceived != 0 || !Window.IPPort1->Connected(); }, NetTimeout);
    return AckReceived != 0;
}

void ClientConnection::TellLinkLoss() {
    if (LogonLinkLoss.empty()) return;
    Log("Disconnected " + LogonLinkLoss);
    LogonLinkLoss.clear();
}

bool ClientConnection::Fail(const std::string& logLine, const std::string& prompt, const std::string& why) {
    // A closing program prompts nobody.
    if (AppClosing) return false;
    // A link that went down ends the logon like any failure of its step;
    // its disconnected event has left the ending to the prompt.
    TellLinkLoss();
    std::string reason = why;
    if (reason.empty() && !Window.IPPort1->Connected()) {
        reason = LinkClosedDuringLogon;
        Log(reason);
    }
    Log(logLine);
    DisconnectSession(reason.empty() ? prompt : prompt + NewLine + NewLine + reason);
    return false;
}

bool ClientConnection::LogOnWithRetries() {
    LogonReply = 0;
    LogonReplyText.clear();
    int retries = 0;
    // The key of a seat taken at this host under this name proves him its
    // player; the host's own client needs none. A key file that could not
    // be read is told at once, not only when the host asks for the key.
    SeatKeyReading seat;
    if (IsHosting == 0) seat = ReadSeatKey(TrimBlanks(HostAddress), GamePort, TrimBlanks(UserName));
    if (!seat.Note.empty()) Log(seat.Note);
    for (;;) {
        // The host answers before it confirms, so the answer to this very
        // request is what stands here once the confirmation is in.
        LogonReply = 0;
        const bool confirmed = SendAndConfirm("Logging Onto Host...", LogOnRequest(UserName, seat.Key));
        if (confirmed) WaitUntil([this] { return LogonReply > 0 || !Window.IPPort1->Connected(); }, NetTimeout);
        if (AppClosing) return false;
        // A refusal is shown whatever became of the link after it.
        if (LogonReply == 1) {
            if (LogonReplyText.find(BusyHostWords) != std::string::npos && retries < BusyRetries) {
                Log("Another Player Is Logging On. Waiting 15 Seconds...");
                ++retries;
                WaitUntil([this] { return !Window.IPPort1->Connected(); }, BusyPauseSeconds);
                continue;
            }
            std::string reply = LogonReplyText;
            LogStatus(reply, "Host:");
            // The host wants the key of the program he played from: this
            // one says why it has none for him.
            if (reply == SeatKeyRefusal && !seat.NoKey.empty()) {
                Log(seat.NoKey);
                reply += std::string(NewLine) + NewLine + seat.NoKey;
            }
            TellLinkLoss();
            DisconnectSession(reply);
            return false;
        }
        if (!confirmed) return Fail(HostDidNotRespond, HostDidNotRespond);
        if (LogonReply == 0) return Fail("Can't Connect. Reason Unknown.", HostDidNotRespond);
        LogStatus(LogonReplyText, "Host:");
        return true;
    }
}

bool ClientConnection::TransferGameFromHost() {
    if (!SendAndConfirm("Refreshing Game...", SaveForTransferRequest()))
        return Fail(GameNotTransferred, GameNotTransferred);
    RestoreReceived = 0;
    RestoreNotStored.clear();
    if (!SendAndConfirm("", GameTransferRequest(UserName))) return Fail(GameNotTransferred, GameNotTransferred);
    WaitUntil([this] { return RestoreReceived != 0 || !RestoreNotStored.empty() || !Window.IPPort1->Connected(); },
              NetTimeout);
    // A game that came and could not be stored did not transfer either.
    if (!RestoreNotStored.empty()) return Fail(GameNotTransferred, GameNotTransferred, RestoreNotStored);
    if (RestoreReceived == 0) return Fail(GameNotTransferred, GameNotTransferred);
    Window.repaint();
    return true;
}

bool ClientConnection::LoadTransferredGame() {
    // The game came from a peer: the load checks it whole and changes
    // nothing when it is not a sound saved game.
    const SavedGameResult loaded = LoadGame(TransferredGameSlot);
    if (loaded.Ok) return true;
    Log(loaded.LogMessage);
    return Fail(GameNotTransferred, GameNotTransferred);
}

void ClientConnection::ChooseGeneral() {
    if (IsHosting != 0) {
        ChosenGeneral = std::to_string(1);  // the host's own general
        return;
    }
    SetScreenPointerBusy();
    // Only a choice made in this window counts: a chooser with no general
    // left to offer logs the player on as an observer.
    ChosenGeneral.clear();
    if (Hooks.WatchStatusForm) Hooks.WatchStatusForm(GeneralChooserFace);
}

void ClientConnection::ShowWelcome() {
    SetScreenPointerBusy();
    if (IsHosting != 0) {
        StatusFormMode = WelcomeFace;
        Run(Hooks.ShowHostWelcome);
        return;
    }
    const std::int16_t face = MyPlayer == ObserverGeneral ? ObserverWelcomeFace : WelcomeFace;
    StatusFormMode = face;
    if (Hooks.WatchStatusForm) Hooks.WatchStatusForm(face);
}

void ClientConnection::SetTurnState() {
    const bool hosting = IsHosting != 0;
    const std::string me = GeneralName(MyPlayer);
    const std::string cur = GeneralName(CurrentPlayer);
    struct Row {
        bool Continents;
        ButtonState Buttons;
        const char* Pass;
        bool PassEnabled;
        std::string Bottom;
        std::string LogLine;
        const char* Prefix;
    };
    const std::string standingBy = "Standing By For Player Connections...";
    Row row;
    if (CurrentPlayer == MyPlayer && CurrentPlayer > 0) {
        const std::string bottom = "Welcome, General " + me + ", it is your turn...";
        row = hosting ? Row{true, ButtonsNetMyTurn, "Pass", true, bottom, standingBy, "Host:"}
                      : Row{true, ButtonsNetMyTurn, "Pass", true, bottom, "General " + me + "'s Turn.", "Revu:"};
    } else if (CurrentPlayer > 0) {
        if (hosting) {
            row = {false, ButtonsNetOtherTurn, "Start", true,
                   "Game Resumed - General " + cur + "'s Turn. Press 'Start' To Begin...", standingBy, "Host:"};
        } else {
            // An observer has no general to be welcomed as.
            const std::string bottom = MyPlayer == ObserverGeneral
                                           ? std::string()
                                           : "Welcome, General " + me + ", it is General " + cur + "'s turn...";
            row = {false, ButtonsNetOtherTurn, "Pass", false, bottom, "General " + cur + "'s Turn.", "Revu:"};
        }
    } else {
        row = hosting ? Row{false, ButtonsNetOtherTurn, "Start", true,
                            "When Everyone Is Connected, Press 'Start' To Begin The Game.", standingBy, "Host:"}
                      : Row{false, ButtonsNetOtherTurn, "Pass", false, "Waiting For Host...",
                            "Waiting For Host To Start The Game...", "Revu:"};
    }
    EnableContinents(row.Continents ? True : 0);
    EnableMainMenus(Window, True);
    SetMainButtons(Window, row.Buttons);
    Window.ComPass->SetCaption(row.Pass);
    Window.ComPass->setEnabled(row.PassEnabled);
    SetStatusLabels(row.Bottom, "", "", "", "");
    LogStatus(row.LogLine, row.Prefix);
}

void ClientConnection::ClientLogOn() {
    ++Logons;
    WaitSeconds(0.0);
    Run(Hooks.HideRoomForm);

    if (!LogOnWithRetries()) return;
    if (!TransferGameFromHost() || !LoadTransferredGame()) return;
    Window.repaint();

    // No general is offered on a link that has gone.
    if (LinkLost()) return static_cast<void>(Fail(MessageNotTransferred, MessageNotTransferred));
    ChooseGeneral();
    long chosen = 0;
    // Nothing chosen (or nothing readable) watches as an observer.
    const std::int16_t general =
        ReadWholeNumber(ChosenGeneral, 1, ObserverGeneral, chosen) ? static_cast<std::int16_t>(chosen) : ObserverGeneral;
    ChosenGeneral = std::to_string(general);
    if (!SendAndConfirm("Sending Your General Choice...", GeneralChoiceNotice(general, UserName, VersionText)))
        return static_cast<void>(Fail(MessageNotTransferred, MessageNotTransferred));
    MyPlayer = general;
    if (IsHosting == 0) Log("Done.");

    ShowWelcome();
    if (LinkLost()) return static_cast<void>(Fail(GameNotTransferred, GameNotTransferred));

    SetScreenPointerBusy();
    Log("Initializing Game...");
    if (!TransferGameFromHost() || !LoadTransferredGame()) return;
    CurrentWorldMapView().RedrawWorldMap();
    GameRunning = True;
    SetScreenPointerBusy();

    // The game is set up only on a link that is still there.
    if (!SendAndConfirm("Retrieving Your Status...", PlayerStatusQuery(UserName)) || LinkLost())
        return static_cast<void>(Fail("Status Info Did Not Transfer Properly.  Disconnecting.", GameNotTransferred));
    // Logged on: a link lost from here on ends the game as any lost link.
    LogonUnderWay = false;
    Log("Done.");
    if (IsGeneralSlot(MyPlayer)) {
        Players[MyPlayer].Kind = PlayerKindHuman;
        Players[MyPlayer].Name = UserName;
    }

    SetTurnState();
    GameRunning = True;
    Window.ComConnect->SetCaption("Disconnect");
    LoggedOn = true;
    Window.repaint();

    if (IsHosting != 0) {
        if (HQOpen != 0) Run(Hooks.UnloadHQRoomForm);
        if (GoToHQ != 0) {
            HQOpenedFromMap = 1;
            Run(Hooks.ShowHQRoomForm);
        }
        GoToHQ = 0;
    }
    Window.unsetCursor();
    SetScreenPointerNormal();
}
