#include "worldmap/internet_mode.h"

#include <QAction>
#include <QMenu>

#include "dialogs/dialog_chrome.h"
#include "rules/app_state.h"
#include "netplay/host_setup.h"
#include "netplay/online_save.h"
#include "platform/tcp_control.h"
#include "rules/fixed_text.h"
#include "rules/game_close.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/status_log.h"
#include "rules/turn_panel.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "worldmap/command_bar.h"
#include "worldmap/cont_map.h"
#include "worldmap/world_map_menus.h"

namespace {
// A close of the link or the server ends within this time, reported or not.
constexpr double LinkCloseSeconds = 1.0;

void Run(const std::function<void()>& hook) {
    if (hook) hook();
}

void EmptyStatusCaptions() { SetStatusLabels("", "", "", "", ""); }

}  // namespace

InternetModeSwitch::InternetModeSwitch(ContMap& window) : QObject(&window), Window(window) {
    Window.Menus->SwitchGameMode = [this] { MenuGameOrbalonClick(); };
    connect(Window.ComGameMode, &PushButton::Click, this, &InternetModeSwitch::ComGameModeClick);
    connect(Window.Menus->MenuInternetConnect, &QAction::triggered, this,
            &InternetModeSwitch::MenuInternetConnectClick);
    Window.IPPort1->OnDisconnected = [this](int status, const std::string& description) {
        GameLinkDisconnected(status, description);
    };
}

InternetModeSwitch::~InternetModeSwitch() {
    Window.IPPort1->OnDisconnected = nullptr;
    Window.Menus->SwitchGameMode = nullptr;
}

void InternetModeSwitch::FocusAway() {
    if (Window.isEnabled()) Window.ComFocus->setFocus();
}

void InternetModeSwitch::ComGameModeClick() {
    CurrentWorldMapView().ShowArmiesPointer(false);
    MenuGameOrbalonClick();
}

void InternetModeSwitch::MenuInternetConnectClick() {
    SetScreenPointerBusy();
    if (InternetMode != 1) ComGameModeClick();
    SetScreenPointerNormal();
    // A running game the player kept leaves the mode as it was.
    if (InternetMode != 1) return;
    emit Window.ComConnect->Click();
}

void InternetModeSwitch::MenuGameOrbalonClick() {
    CloseGame();
    if (GameRunning != 0) {
        SetScreenPointerNormal();
        return;
    }
    if (InternetMode == 0) {
        EnterInternetMode();
    } else {
        ReturnToLocalMode();
    }
    SetScreenPointerNormal();
}

void InternetModeSwitch::EnterInternetMode() {
    FocusAway();
    Window.IPPort1->SetKeepAlive(true);
    Window.IPPort2->SetKeepAlive(true);
    Window.IPD1->SetKeepAlive(true);
    Run(Hooks.HideRoomForm);

    EmptyStatusCaptions();
    SetMainButtons(Window, ButtonsInternetIdle);
    Window.ComGameMode->SetPicture(Window.ImageIconLocalMode);
    Window.ComGameMode->SetDisabledPicture(Window.ImageIconLocalDisabled);
    Window.ComGameMode->SetCaption("Local Mode");
    BlitzOn = 0;
    Window.ComBlitz->SetCaption("Blitz Off");
    WorldMapMenus& menus = *Window.Menus;
    for (QAction* item : {menus.MenuFileNew, menus.div5, menus.MenuFileSave, menus.MenuFileLoad})
        item->setVisible(false);
    EnableMainMenus(Window, -1);
    menus.MenuGameOrbalon->setText("&Return To Local Mode");
    Window.TextWindow->clear();
    Window.FrameLog->show();
    Window.FrameLog->raise();

    InternetMode = 1;
    CurrentPlayer = 0;
    LoadHostSetup();
    Window.LabelTitleBar->setText("(Orbalon)");
    FocusAway();
}

void InternetModeSwitch::ReturnToLocalMode() {
    FocusAway();
    if (Window.IPPort1->Connected()) {
        emit Window.ComConnect->Click();
        // Local play never keeps a live game link, whatever the button did.
        if (Window.IPPort1->Connected()) {
            UserDisconnecting = -1;
            ResetClientLink(*Window.IPPort1);
            WaitUntil([this] { return !Window.IPPort1->Connected(); }, LinkCloseSeconds, WhileClosing::KeepWaiting);
            UserDisconnecting = 0;
        }
    }
    if (Window.IPD1->Listening()) {
        Window.IPD1->SetLinger(false);
        Window.IPD1->SetListening(false);
    }
    Run(Hooks.UnloadRoomForm);
    Window.PicBots->show();
    Window.repaint();

    SetMainButtons(Window, ButtonsNoGame);
    Window.ComGameMode->SetPicture(Window.ImageIconOrbalMode);
    Window.ComGameMode->SetDisabledPicture(Window.ImageIconOrbalDisabled);
    Window.ComGameMode->SetCaption("Orbalon");
    Window.ComPass->SetCaption("Pass");
    Window.ComConnect->SetCaption("Connect To Host");
    WorldMapMenus& menus = *Window.Menus;
    for (QAction* item : {menus.MenuFileNew, menus.div5, menus.MenuFileSave, menus.MenuFileLoad})
        item->setVisible(true);
    EnableMainMenus(Window, -1);
    menus.MenuGameOrbalon->setText("&Enter Orbalon Mode");
    Window.FrameLog->hide();
    EmptyStatusCaptions();
    BlitzOn = -1;
    Window.ComBlitz->SetCaption("Blitz On");

    InternetMode = 0;
    Window.LabelTitleBar->setText("(Local Game Mode)");
    if (RoomFormOpen != 0) Run(Hooks.UnloadRoomForm);
    Window.repaint();
    FocusAway();
}

void InternetModeSwitch::ShutDownHost() {
    // The server raises no event for a connection it closes itself: what
    // the host kept of each goes with it here.
    for (int id = 1; id <= MaxConnections; ++id) {
        if (Window.IPD1->Connected(id)) Window.IPD1->Disconnect(id);
        ConnectionSlots[static_cast<std::size_t>(id)] = ConnectionSlot{};
        HostReceiveBuffers[static_cast<std::size_t>(id)].clear();
    }
}

void InternetModeSwitch::UnloadContinentMap() {
    if (CountMapOpen == 0) return;
    CountMapForceUnload = 1;
    Run(Hooks.UnloadContinentMap);
    CountMapForceUnload = 0;
}

void InternetModeSwitch::LetGoOfGameLink() {
    Window.ComConnect->setEnabled(false);
    LogStatus("Disconnecting Client...", "Revu:");
    ClosedOwnLink = true;
    ResetClientLink(*Window.IPPort1);
    WaitUntil([this] { return !Window.IPPort1->Connected(); }, LinkCloseSeconds, WhileClosing::KeepWaiting);
}

void InternetModeSwitch::DisconnectSession(const std::string& prompt) {
    // A failure met while a session is already ending changes nothing.
    if (SessionEnding) return;
    SessionEnding = true;
    ClosedOwnLink = false;

    SetScreenPointerBusy();
    // A player who joined lets go of the host before he is told why: the
    // host sees him leave, and hands his general back to the computer, at
    // once rather than once he has read the box. The hosting machine's
    // players stay until the hosting person has read it.
    const bool hosting = Window.IPD1->Listening();
    if (!hosting) LetGoOfGameLink();
    // In the game's own box over the world map, as its other notices.
    AskQuery(prompt, "Okay");
    // A disconnected event during the prompt may have closed the game
    // already; saving the emptied tables then would overwrite the real save.
    if (GameRunning != 0) SaveOnlineGame();
    if (hosting) LetGoOfGameLink();

    if (Window.IPD1->Listening()) {
        LogStatus("Shutting Down Host...", "Revu:");
        ShutDownHost();
        Window.IPD1->SetLinger(false);
        Window.IPD1->SetListening(false);
        Window.IPD1->SetLinger(true);
        WaitUntil([this] { return !Window.IPD1->Listening(); }, LinkCloseSeconds, WhileClosing::KeepWaiting);
    }
    IsHosting = 0;
    Run(Hooks.UnloadRoomForm);
    Window.setEnabled(true);
    WaitNoEvents(0.5);

    GameRunning = 0;
    CloseGame();
    LogStatus("Goodbye, " + TrimBlanks(UserName), "Revu:");

    Window.ComConnect->SetCaption("Connect To Host");
    EmptyStatusCaptions();
    if (HQOpen != 0) Run(Hooks.UnloadHQRoomForm);
    IsHosting = 0;
    Window.LabelTitleBar->setText("(Orbalon)");
    UnloadContinentMap();

    SetMainButtons(Window, ButtonsInternetIdle);
    EnableMainMenus(Window, -1);
    EnableContinents(0);
    CurrentWorldMapView().ShowStatusLabels(true);
    SetScreenPointerNormal();
    Window.unsetCursor();
    SessionEnding = false;
    ClosedOwnLink = false;
}

void InternetModeSwitch::GameLinkDisconnected(int /*status*/, const std::string& description) {
    // The shutdown closes the link itself, and the program ends: nothing of
    // a lost link's ending (its pause, the game closed, the idle screen)
    // is due.
    if (AppClosing || Window.ClosingLinks()) return;
    if (SessionEnding) {
        // DisconnectSession finishes the job; only a host that went away
        // first is worth a line.
        if (!ClosedOwnLink) LogStatus("Disconnected " + description, "Revu:");
        return;
    }
    if (LogonUnderWay) {
        // The logon's wait may hold an answer that came before the loss and
        // is not told yet: the logon tells the loss after it, and ends the
        // session through its prompt.
        LogonLinkLoss = description;
        return;
    }
    if (EventRunning) return;
    EventRunning = true;

    SetScreenPointerBusy();
    LogStatus("Disconnected " + description, "Revu:");
    SetMainButtons(Window, ButtonsNetBusy);
    EnableMainMenus(Window, 0);
    EnableContinents(0);
    CurrentWorldMapView().ShowStatusLabels(false);
    Window.ComConnect->SetCaption("Connect To Host");

    if (Window.IPD1->Listening()) {
        ShutDownHost();
        LogStatus("Shutting Down Host...", "Revu:");
        Window.IPD1->SetListening(false);
    }
    IsHosting = 0;
    Run(Hooks.UnloadRoomForm);
    UnloadContinentMap();
    Window.repaint();
    Window.setEnabled(true);
    WaitNoEvents(1.0);

    GameRunning = 0;
    CloseGame();
    EmptyStatusCaptions();
    if (HQOpen != 0) Run(Hooks.UnloadHQRoomForm);
    IsHosting = 0;

    if (UserDisconnecting != 0) {
        UserDisconnecting = 0;
    } else {
        SetMainButtons(Window, ButtonsInternetIdle);
        EnableMainMenus(Window, -1);
        EnableContinents(0);
        CurrentWorldMapView().ShowStatusLabels(true);
        LogStatus("Ready.", "Revu:");
    }
    SetScreenPointerNormal();
    EventRunning = false;
}
