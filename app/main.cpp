#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <memory>

#include "club/hq_room_form.h"
#include "club/orbal_game_form.h"
#include "club/restrict_form.h"
#include "club/room_form.h"
#include "club/setup_form.h"
#include "club/status_form.h"
#include "continentmap/count_map.h"
#include "continentmap/count_map_view.h"
#include "dialogs/dialog_chrome.h"
#include "dialogs/front_form.h"
#include "dialogs/notice_form.h"
#include "dialogs/qt_modal_driver.h"
#include "dialogs/turn_form.h"
#include "netplay/box_status_log.h"
#include "netplay/client_dispatch.h"
#include "netplay/club_requests.h"
#include "netplay/game_host_start.h"
#include "netplay/host_turn_requests.h"
#include "netplay/online_turn.h"
#include "netplay/internet_links.h"
#include "netplay/keep_alive.h"
#include "netplay/room_chat.h"
#include "platform/program_folder.h"
#include "platform/qt_link_opener.h"
#include "platform/qt_pacer.h"
#include "platform/sdl_sound.h"
#include "platform/text_box_sink.h"
#include "rules/online_turn_view.h"
#include "rules/continent_map_view.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/shell_open.h"
#include "rules/sound.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_shadow.h"
#include "worldmap/client_connect.h"
#include "worldmap/cont_map_view.h"
#include "worldmap/internet_mode.h"
#include "worldmap/local_turn_loop.h"
#include "worldmap/online_turn_panel.h"
#include "worldmap/start_up.h"
#include "worldmap/world_map_menus.h"
#include "worldmap/world_map_pointing.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zarvania");

    QtPacer pacer;
    InstallPacer(&pacer);
    SdlSound sound;
    InstallSoundPlayer(&sound);
    QtLinkOpener linkOpener;
    InstallLinkOpener(&linkOpener);
    QtModalDriver modalDriver;
    InstallModalDriver(&modalDriver);

    // The links outlive the window, which closes them at shutdown.
    InternetLinks links;
    // The host's pass, surrender and winner requests start and end the turns.
    InstallHostTurnHandlers(links.Host);
    // The club server's requests on the club link, one at a time.
    ClubRequests clubRequests(links.ClubClient);
    clubRequests.ShowBusyPointer = [] { SetScreenPointerBusy(); };
    StatusForm::SetDescriptionPoster([&clubRequests] {
        std::string error;
        clubRequests.ClubServerPost(error, "", ClubPostDescription);
        return error;
    });
    ContMap window;
    window.IPPort1 = &links.GameClient;
    window.IPPort2 = &links.ClubClient;
    window.IPD1 = &links.HostServer;
    // Hosting: the internet player dialog's hosting face, then the host on
    // the program's server with this program's own client as general 1.
    // That logon is the client's logon sequence; until it is installed here
    // hosting stops with its log line.
    LogOnOwnClientHook logOnOwnClient;
    window.HostAWar = [&] {
        InternetDialogMode = HostGameFace;
        OrbalGameForm::ShowModal(&window);
        if (InternetDialogMode == InternetDialogCancelled) return;
        StartHosting(links.HostServer, links.Host, links.GameClient, OnlineSaveSlot, logOnOwnClient);
    };
    ContMapView view(window);
    InstallWorldMapView(&view);
    LocalTurnLoop turnLoop(window);
    OnlineTurnPanel onlineTurnPanel(window);
    InstallOnlineTurnView(&onlineTurnPanel);
    // The status log goes to the world map's message box, and to the
    // continent map's chat display while that window is open.
    QtTextBoxSink worldMapBox(window.TextWindow);
    BoxStatusLog statusLog(&worldMapBox, nullptr);
    InstallBoxStatusLog(&statusLog);
    std::unique_ptr<QtTextBoxSink> countMapBox;
    ContMapShadow shadow(window);
    // The continent map window is loaded hidden at start-up; the view follows
    // it through unloads.
    CountMapView countMapView;
    InstallContinentMapView(&countMapView);
    // The Hot Line room, loaded hidden on first touch; its minute timer
    // makes the keep-alive look-ups on the third client.
    RoomChatHooks roomHooks;
    SetRoomFormHooks(roomHooks);
    roomHooks.MainWindow = &window;
    roomHooks.MainShadow = &shadow;
    roomHooks.MainFocus = window.ComFocus;
    InstallRoomChatHooks(&roomHooks);
    InstallKeepAliveClients(&links.GameClient, &links.LookUpClient);
    window.Menus->ShowRoomForm = [] { ShowRoomForm(); };
    // The club's Headquarters: modeless from the map, modal from the
    // internet player dialog to pick a game host.
    window.Menus->ShowHQRoomForm = [] { ShowHQRoomForm(); };
    OrbalGameForm::SetHeadquartersOpener([](QWidget* parent) { ShowHQRoomFormModal(parent); });

    StartUpHooks hooks;
    hooks.ProgramFolder = ProgramFolder();
    // Loads the continent map window (again, after an unload) and gives the
    // status log its chat display.
    QPointer<CountMap> boxOwner;
    auto loadCountMap = [&]() -> CountMap& {
        CountMap& map = LoadCountMap(&window);
        if (boxOwner != &map) {
            boxOwner = &map;
            countMapBox = std::make_unique<QtTextBoxSink>(map.TextWindow);
            statusLog.SetCountMapBox(countMapBox.get());
            map.ShowRoomForm = [] { ShowRoomForm(); };
        }
        return map;
    };
    hooks.LoadContinentMap = [&] { loadCountMap(); };
    const WorldDataResult world = RunStartUp(window, shadow, hooks);
    RoomFonts.Text = TextFontName;
    RoomFonts.Fixed = FixedFontName;
    linkOpener.ShowFrontForm = [](const QString&) { ShowFrontForm(); };
    // Local and internet play, and the end of a broken online session: the
    // rules reach it through the game link's DisconnectSession.
    InternetModeSwitch modeSwitch(window);
    modeSwitch.Hooks.UnloadContinentMap = [] { UnloadCountMap(); };
    modeSwitch.Hooks.HideRoomForm = [] { HideRoomForm(); };
    modeSwitch.Hooks.UnloadRoomForm = [] { UnloadRoomForm(); };
    modeSwitch.Hooks.UnloadHQRoomForm = [] { UnloadHQRoomForm(); };
    links.Game.OnDisconnectSession = [&modeSwitch](const std::string& prompt) { modeSwitch.DisconnectSession(prompt); };
    // The Connect button: connecting, the logon and disconnecting. The club
    // server's requests count this program as logged on only after the logon.
    ClientConnection connection(window, &clubRequests);
    clubRequests.LoggedOnToGameHost = [&connection] { return connection.LoggedOnToGameHost(); };
    connection.Hooks.HideRoomForm = [] {
        HideRoomForm();
        ClearRoomTexts();
    };
    connection.Hooks.UnloadRoomForm = [] { UnloadRoomForm(); };
    connection.Hooks.UnloadHQRoomForm = [] { UnloadHQRoomForm(); };
    connection.Hooks.ShowHQRoomForm = [] { ShowHQRoomFormAfterLogon(); };
    // The host's own client logs on as general 1 through the same logon.
    logOnOwnClient = [&connection] {
        connection.LogOnHostClient();
        return connection.LoggedOnToGameHost();
    };
    // A player who dropped out: the host's prompt, or its notice, in the
    // status window for at most 20 seconds.
    links.Host.Hooks.ShowDisconnectPrompt = [&window](std::int16_t face, const std::string& text) {
        StatusForm::Watch(face, QString::fromStdString(text), 20.0, &window);
    };
    links.Host.Hooks.DisconnectPromptAnswered = [] { return true; };
    links.Host.Hooks.BringWorldMapForward = [&window] {
        if (window.isMinimized()) window.showNormal();
        window.setEnabled(true);
        BringFormToFront(window);
    };
    links.Host.Hooks.BringContinentMapForward = [] {
        if (CountMap* map = LoadedCountMap()) BringFormToFront(*map);
    };
    window.Pointing->ShowContinent = [&](const std::string& name, std::int32_t bitmap, std::int16_t quiet) {
        loadCountMap().ShowContinent(name, bitmap, quiet);
    };
    window.Menus->ShowSetupForm = [&window] { SetupForm::ShowModal(&window); };
    window.Menus->ShowRestrictForm = [&window, &links] {
        RestrictForm::ShowModeless({&links.GameClient, &links.Host}, &window);
    };
    // What the game host sends is applied by the client dispatch; every
    // message this program sends is noted, so its echo is known.
    ClientDispatch clientDispatch;
    clientDispatch.Attach(links.Game);
    NotingGameLink notingLink(links.Game, clientDispatch);
    clientDispatch.Hooks.Windows.ShowNotice = [](std::int16_t mode, const std::string& text, double limit) {
        ShowNotice(mode, QString::fromStdString(text), limit);
    };
    clientDispatch.Hooks.Windows.ShowWinnerScreen = [&window] { ShowTurnForm(true, &window); };
    clientDispatch.Hooks.Windows.ContinentMapSurrendered = [] {
        CountMap* map = LoadedCountMap();
        if (!map) return;
        map->RedrawContinent(0);
        map->Com_To_World_Map->setEnabled(true);
        map->CoM_Transfer_Done->hide();
        map->Label_Inform->hide();
        map->Label_Transfer_Inform->hide();
    };
    clientDispatch.Hooks.ShowRoomText = [](const std::string& text) { ShowRoomText(text); };
    clientDispatch.Hooks.ResetRoomUsers = [] { SetRoomUsers({}); };
    clientDispatch.Hooks.AddRoomUser = [](const std::string& name) { AddRoomUser(name); };
    clientDispatch.Hooks.RemoveRoomUser = [](const std::string& name) { RemoveRoomUser(name); };
    clientDispatch.Hooks.ForwardRanking = [&clubRequests](std::string_view payload) {
        clubRequests.ForwardRanking(payload);
    };
    // The turn start's panel arms its own 4 s close.
    clientDispatch.Hooks.BeginOnlineTurn = [](std::string_view payload) { ApplyTurnStart(payload); };
    // A surrender the host forced is carried out like a surrender notice.
    CurrentOnlineTurnHooks().ApplySurrender = [&clientDispatch](std::string_view payload) {
        clientDispatch.Receive("XJ4_SURR", payload);
    };
    clubRequests.HandleJoinLeaveNotice = [&clientDispatch](std::string_view text) {
        HandleJoinLeaveNotice(std::string(text), clientDispatch.Hooks);
    };
    window.show();
    window.activateWindow();
    // Without its world the program can show its window but start no game.
    if (!world.Ok) {
        QMessageBox box(QMessageBox::Critical, "Zarvania", QString::fromStdString(world.Message), QMessageBox::Ok,
                        &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    const int result = QApplication::exec();
    clubRequests.LoggedOnToGameHost = nullptr;
    links.Game.OnDisconnectSession = nullptr;
    StopMidi();
    InstallRoomChatHooks(nullptr);
    InstallKeepAliveClients(nullptr, nullptr);
    InstallBoxStatusLog(nullptr);
    InstallContinentMapView(nullptr);
    InstallOnlineTurnView(nullptr);
    InstallWorldMapView(nullptr);
    InstallModalDriver(nullptr);
    InstallLinkOpener(nullptr);
    InstallSoundPlayer(nullptr);
    InstallPacer(nullptr);
    return result;
}
