#include "app/program_assembly.h"

#include <QString>
#include <QTimer>

#include "club/hq_room_form.h"
#include "club/orbal_game_form.h"
#include "club/restrict_form.h"
#include "club/room_form.h"
#include "club/seat_keys.h"
#include "club/setup_form.h"
#include "club/status_form.h"
#include "continentmap/count_map.h"
#include "dialogs/dialog_chrome.h"
#include "dialogs/front_form.h"
#include "dialogs/notice_form.h"
#include "dialogs/turn_form.h"
#include "netplay/host_turn_requests.h"
#include "netplay/keep_alive.h"
#include "netplay/online_turn.h"
#include "platform/qt_link_opener.h"
#include "rules/continent_map_view.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/online_turn_view.h"
#include "rules/fixed_text.h"
#include "rules/game_close.h"
#include "rules/status_log.h"
#include "rules/shell_open.h"
#include "rules/sound.h"
#include "rules/status_top_line.h"
#include "rules/world_map_view.h"
#include "worldmap/world_map_menus.h"
#include "worldmap/world_map_pointing.h"

ProgramAssembly::ProgramAssembly(const std::string& programFolder) {
    // The desktop's link opener shows the return-to-game window once the
    // browser has its page.
    Opener = dynamic_cast<QtLinkOpener*>(&CurrentLinkOpener());
    if (Opener) Opener->ShowFrontForm = [](const QString&) { ShowFrontForm(); };
    WireBeforeStartUp();
    StartUp.ProgramFolder = programFolder;
    StartUp.LoadContinentMap = [this] { LoadContinentWindow(); };
    World = RunStartUp(Window, Shadow, StartUp);
    RoomFonts.Text = TextFontName;
    RoomFonts.Fixed = FixedFontName;
    WireAfterStartUp();
}

ProgramAssembly::~ProgramAssembly() { Teardown(); }

void ProgramAssembly::WireBeforeStartUp() {
    // The host's pass, surrender and winner requests start and end the turns.
    InstallHostTurnHandlers(Links.Host);
    // A closed game leaves the host nothing of it: the next game it hosts
    // is the one dealt or loaded.
    SetForgetHostedGameHook([this] { Links.Host.ForgetGame(); });
    Club.ShowBusyPointer = [] { SetScreenPointerBusy(); };
    StatusForm::SetDescriptionPoster([this] {
        std::string error;
        Club.ClubServerPost(error, "", ClubPostDescription);
        return error;
    });
    Window.IPPort1 = &Links.GameClient;
    Window.IPPort2 = &Links.ClubClient;
    Window.IPD1 = &Links.HostServer;
    // Hosting: the internet player dialog's hosting face, then the host on
    // the program's server with this program's own client as general 1.
    // That logon is the client's logon sequence, as the player himself: his
    // profile is asked for first, before the player dialog's hosting face,
    // whose New Game and Load Game close whatever game was dealt or loaded
    // before (CloseGame), as the local commands do.
    Window.HostAWar = [this] {
        if (Connection && !Connection->EnsurePlayerProfile()) return;
        InternetDialogMode = HostGameFace;
        OrbalGameForm::ShowModal(&Window);
        if (InternetDialogMode == InternetDialogCancelled) return;
        StartHosting(Links.HostServer, Links.Host, Links.GameClient, OnlineSaveSlot, LogOnOwnClient);
    };
    InstallWorldMapView(&View);
    InstallStatusTopLine(&TopLine);
    InstallOnlineTurnView(&TurnPanel);
    InstallBoxStatusLog(&StatusLog);
    InstallContinentMapView(&ContinentView);
    SetRoomFormHooks(RoomHooks);
    RoomHooks.MainWindow = &Window;
    RoomHooks.MainShadow = &Shadow;
    RoomHooks.MainFocus = Window.ComFocus;
    InstallRoomChatHooks(&RoomHooks);
    InstallKeepAliveClients(&Links.GameClient, &Links.LookUpClient);
    Window.Menus->ShowRoomForm = [] { ShowRoomForm(); };
    // The club's Headquarters: modeless from the map, modal from the
    // internet player dialog to pick a game host.
    Window.Menus->ShowHQRoomForm = [] { ShowHQRoomForm(); };
    OrbalGameForm::SetHeadquartersOpener([](QWidget* parent) { ShowHQRoomFormModal(parent); });
}

CountMap& ProgramAssembly::LoadContinentWindow() {
    CountMap& map = LoadCountMap(&Window);
    if (BoxOwner != &map) {
        BoxOwner = &map;
        CountMapBox = std::make_unique<QtTextBoxSink>(map.TextWindow);
        StatusLog.SetCountMapBox(CountMapBox.get());
        map.ShowRoomForm = [] { ShowRoomForm(); };
    }
    return map;
}

void ProgramAssembly::WireAfterStartUp() {
    // The rules reach the end of a broken online session through the game
    // link's DisconnectSession.
    ModeSwitch = std::make_unique<InternetModeSwitch>(Window);
    ModeSwitch->Hooks.UnloadContinentMap = [] { UnloadCountMap(); };
    ModeSwitch->Hooks.HideRoomForm = [] { HideRoomForm(); };
    ModeSwitch->Hooks.UnloadRoomForm = [] { UnloadRoomForm(); };
    ModeSwitch->Hooks.UnloadHQRoomForm = [] { UnloadHQRoomForm(); };
    Links.Game.OnDisconnectSession = [this](const std::string& prompt) { ModeSwitch->DisconnectSession(prompt); };
    // The club server's requests count this program as logged on only after
    // the logon.
    Connection = std::make_unique<ClientConnection>(Window, &Club);
    Club.LoggedOnToGameHost = [this] { return Connection->LoggedOnToGameHost(); };
    Club.GameHostLogon = [this] { return Connection->LogonNumber(); };
    Connection->Hooks.HideRoomForm = [] {
        HideRoomForm();
        ClearRoomTexts();
    };
    Connection->Hooks.UnloadRoomForm = [] { UnloadRoomForm(); };
    Connection->Hooks.UnloadHQRoomForm = [] { UnloadHQRoomForm(); };
    Connection->Hooks.ShowHQRoomForm = [] { ShowHQRoomFormAfterLogon(); };
    // The host's own client logs on as general 1 through the same logon.
    LogOnOwnClient = [this] {
        Connection->LogOnHostClient();
        return Connection->LoggedOnToGameHost();
    };
    // A player who dropped out: the host's prompt, or its notice, in a
    // status window of its own, which the host watches for at most 20
    // seconds. A second drop meanwhile puts up a second window.
    Links.Host.Hooks.ShowDisconnectPrompt = [this](std::int16_t face, const std::string& text) {
        StatusFormMode = face;
        const int prompt = ++LastDisconnectPrompt;
        StatusForm* form = StatusForm::ShowModeless(&Window);
        form->LabelDisconnect->setText(TextFromGame(text));
        DisconnectPrompts[prompt] = form;
        return prompt;
    };
    Links.Host.Hooks.DisconnectPromptAnswered = [this](int prompt) {
        const StatusForm* form = DisconnectPromptWindow(prompt);
        return !form || !form->isVisible() || form->Answered();
    };
    Links.Host.Hooks.DisconnectPromptWaitChosen = [this](int prompt) {
        const StatusForm* form = DisconnectPromptWindow(prompt);
        return form && form->Answer().CancelHidden;
    };
    Links.Host.Hooks.UnloadDisconnectPrompt = [this](int prompt) {
        const auto at = DisconnectPrompts.find(prompt);
        if (at == DisconnectPrompts.end()) return;
        if (at->second) at->second->close();
        DisconnectPrompts.erase(at);
    };
    // A conquest the dropped player left empty is occupied by the host's own
    // client, as every move it makes for a computer general.
    Links.Host.Hooks.SendFromOwnClient = [](const std::string& notice) {
        return SendConfirmed(notice, "Sending Notice Of Transfer...");
    };
    // The computer plays the dropped player's turn through the host's own
    // client, as it plays every computer general's turn.
    Links.Host.Hooks.PlayDroppedTurn = [] { PlayComputerGeneralLater(); };
    Links.Host.Hooks.RunLater = [this](double seconds, std::function<void()> step) {
        QTimer::singleShot(static_cast<int>(seconds * 1000.0), &Window, std::move(step));
    };
    Links.Host.Hooks.BringWorldMapForward = [this] {
        if (Window.isMinimized()) Window.showNormal();
        Window.setEnabled(true);
        BringFormToFront(Window);
    };
    Links.Host.Hooks.BringContinentMapForward = [] {
        if (CountMap* map = LoadedCountMap()) BringFormToFront(*map);
    };
    Window.Pointing->ShowContinent = [this](const std::string& name, std::int32_t bitmap, std::int16_t quiet) {
        LoadContinentWindow().ShowContinent(name, bitmap, quiet);
    };
    Window.Menus->ShowSetupForm = [this] { SetupForm::ShowModal(&Window); };
    // The hall of fame alone: modal in local play, modeless and topmost
    // online, where the game goes on meanwhile.
    Window.Menus->ShowTurnForm = [this] { ShowTurnForm(InternetMode != 1, &Window); };
    // The player set-up face; the menu has set InternetDialogMode.
    Window.Menus->ShowOrbalGameForm = [this] { OrbalGameForm::ShowModal(&Window); };
    Window.Menus->ShowRestrictForm = [this] { RestrictForm::ShowModeless({&Links.GameClient, &Links.Host}, &Window); };
    Dispatch.Attach(Links.Game);
    NotingLink = std::make_unique<NotingGameLink>(Links.Game, Dispatch);
    ClientDispatchHooks& hooks = Dispatch.Hooks;
    hooks.Windows.ShowNotice = [](std::int16_t mode, const std::string& text, double limit) {
        ShowNotice(mode, TextFromGame(text), limit);
    };
    hooks.Windows.ShowWinnerScreen = [this] { ShowTurnForm(true, &Window); };
    hooks.Windows.ContinentMapSurrendered = [] {
        CountMap* map = LoadedCountMap();
        if (!map) return;
        map->RedrawContinent(0);
        map->Com_To_World_Map->setEnabled(true);
        map->CoM_Transfer_Done->hide();
        map->Label_Inform->hide();
        map->Label_Transfer_Inform->hide();
    };
    hooks.ShowRoomText = [](const std::string& text) { ShowRoomText(text); };
    hooks.ResetRoomUsers = [] { SetRoomUsers({}); };
    hooks.AddRoomUser = [](const std::string& name) { AddRoomUser(name); };
    hooks.RemoveRoomUser = [](const std::string& name) { RemoveRoomUser(name); };
    hooks.ForwardRanking = [this](std::string_view payload) { Club.ForwardRanking(payload); };
    // Kept for the host this program joined and the name it logged on with.
    hooks.KeepSeatKey = [](const std::string& key) {
        if (IsHosting != 0) return false;
        std::string fault;
        if (KeepSeatKey(TrimBlanks(HostAddress), GamePort, TrimBlanks(UserName), key, fault)) return true;
        LogStatus("Your Seat Key Could Not Be Kept In " + SeatKeysPath() + ": " + fault + ".", "Revu:");
        return false;
    };
    // The turn start's panel arms its own 4 s close.
    hooks.BeginOnlineTurn = [](std::string_view payload) { ApplyTurnStart(payload); };
    // A computer general's turn starts from the window's own events, and
    // goes with the window.
    CurrentOnlineTurnHooks().Defer = [this](int milliseconds, std::function<void()> step) {
        QTimer::singleShot(milliseconds, &Window, std::move(step));
    };
    // A surrender the host forced is carried out like a surrender notice.
    CurrentOnlineTurnHooks().ApplySurrender = [this](std::string_view payload) {
        Dispatch.Receive("XJ4_SURR", payload);
    };
    Club.HandleJoinLeaveNotice = [this](std::string_view text) {
        HandleJoinLeaveNotice(std::string(text), Dispatch.Hooks);
    };
}

StatusForm* ProgramAssembly::DisconnectPromptWindow(int prompt) const {
    const auto at = DisconnectPrompts.find(prompt);
    return at == DisconnectPrompts.end() ? nullptr : at->second.data();
}

void ProgramAssembly::Show() {
    Window.show();
    Window.activateWindow();
}

void ProgramAssembly::Teardown() {
    if (TornDown) return;
    TornDown = true;
    if (Opener) Opener->ShowFrontForm = nullptr;
    // The continent window it loaded goes with it: a later assembly loads
    // its own.
    UnloadCountMap();
    Club.LoggedOnToGameHost = nullptr;
    Club.GameHostLogon = nullptr;
    Links.Game.OnDisconnectSession = nullptr;
    StopMidi();
    InstallRoomChatHooks(nullptr);
    InstallKeepAliveClients(nullptr, nullptr);
    InstallBoxStatusLog(nullptr);
    InstallContinentMapView(nullptr);
    InstallOnlineTurnView(nullptr);
    InstallStatusTopLine(nullptr);
    InstallWorldMapView(nullptr);
    // The process-wide hooks that reach into this assembly.
    SetForgetHostedGameHook({});
    StatusForm::SetDescriptionPoster({});
    OrbalGameForm::SetHeadquartersOpener({});
    CurrentOnlineTurnHooks().ApplySurrender = nullptr;
    CurrentOnlineTurnHooks().Defer = nullptr;
}
