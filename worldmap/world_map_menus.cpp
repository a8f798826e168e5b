/*
 * Builds the world map's Game, Internet and Help menus as pop-ups under the map's own menu
 * buttons, and wires their items and the bottom bar's buttons to actions. Each menu sets which
 * items are enabled as it opens, from the current general, the internet link and the hosting
 * state. Windows outside the world map are reached through hook members such as SwitchGameMode and
 * ShowRoomForm, and Call skips a hook left unset. New and Load close the current game first and go
 * on only if that cleared GameRunning. WebLinkOpened records that a browser was started, so the
 * pop-up leaves the focus with it.
 */
#include "worldmap/world_map_menus.h"

#include <QAction>
#include <QMenu>

#include "dialogs/about_forms.h"
#include "dialogs/config_form.h"
#include "dialogs/dialog_chrome.h"
#include "dialogs/new_game_form.h"
#include "dialogs/save_form.h"
#include "mapdraw/world_map_painting.h"
#include "platform/push_button.h"
#include "platform/tcp_control.h"
#include "rules/dialog_answers.h"
#include "rules/game_close.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/saved_game.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/turn_cycle.h"
#include "rules/turn_panel.h"
#include "rules/web_addresses.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "worldmap/command_bar.h"
#include "worldmap/cont_map.h"

namespace {
// Each action and menu takes its established control name, so it can be found by name.
QAction* Item(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QMenu* Menu(QWidget* parent, const char* name, const QString& caption) {
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(name);
    return menu;
}

// In internet play only the game host keeps a copy of the game to save; a
// joining player has none.
bool KeepsNoCopy() {
    // True for a joining player and for a host whose OnlineSaveSlot lies outside
    // FirstSaveSlot..LastSaveSlot; in local play always false.
    return InternetMode == 1 && (IsHosting == 0 || OnlineSaveSlot < FirstSaveSlot || OnlineSaveSlot > LastSaveSlot);
}

bool ComputerGeneralCurrent() {
    // The range is checked before Players is indexed: CurrentPlayer 0, before any game, gives
    // false; a computer general's Kind, trimmed, is "c".
    return CurrentPlayer >= 1 && CurrentPlayer <= MaxGenerals && Players[static_cast<std::size_t>(CurrentPlayer)].Kind.Trimmed() == "c";
}

void Call(const std::function<void()>& hook) {
    if (hook) hook();
}
}  // namespace

// The window is the QObject parent, so the menus are deleted with it.
WorldMapMenus::WorldMapMenus(ContMap& window) : QObject(&window), Window(window) {
    MenuFile = Menu(&Window, "MenuFile", "&Game");
    MenuFileNew = Item(MenuFile, "MenuFileNew", "&New Local Game");
    div5 = MenuFile->addSeparator();
    div5->setObjectName("div5");
    MenuFileSave = Item(MenuFile, "MenuFileSave", "&Save Game");
    MenuFileLoad = Item(MenuFile, "MenuFileLoad", "&Load Game");
    MenuFile->addSeparator();
    MenuFileSetup = Item(MenuFile, "MenuFileSetup", "Game &Options...");
    MenuFileScores = Item(MenuFile, "MenuFileScores", "&High Scores");
    MenuFile->addSeparator();
    MenuFileExit = Item(MenuFile, "MenuFileExit", "E&xit Game");

    MenuInternet = Menu(&Window, "MenuInternet", "&Internet");
    MenuGameOrbalon = Item(MenuInternet, "MenuGameOrbalon", "Enter Orbalon &Game Mode");
    MenuInternet->addSeparator();
    MenuInternetHost = Item(MenuInternet, "MenuInternetHost", "Orbalon &Player Setup");
    MenuInternetStatus = Item(MenuInternet, "MenuInternetStatus", "Orbalon Club &Setup");
    MenuInternetConnect = Item(MenuInternet, "MenuInternetConnect", "&Connect To Host");
    // Hidden but still an action whose trigger the internet mode switch uses.
    MenuInternetConnect->setVisible(false);
    MenuInternet->addSeparator();
    MenuInternetRestrict = Item(MenuInternet, "MenuInternetRestrict", "Game Host Control &Panel");
    MenuInternetPlayer = Item(MenuInternet, "MenuInternetPlayer", "Game Player &Information Panel");
    MenuInternet->addSeparator();
    MenuInternetSchedule = Item(MenuInternet, "MenuInternetSchedule", "Club Game Schedule (Web)");
    MenuInternetConflicts = Item(MenuInternet, "MenuInternetConflicts", "Club Current Conflicts (Web)");
    MenuInternetRankings = Item(MenuInternet, "MenuInternetRankings", "Club Rankings (Web)");
    MenuInternetHQ = Item(MenuInternet, "MenuInternetHQ", "Who's In Club Headquarters (Web)");
    MenuInternet->addSeparator();
    MenuInternetClubList = Item(MenuInternet, "MenuInternetClubList", "List Of Orbalon Clubs (Web)");

    MenuHelp = Menu(&Window, "MenuHelp", "&Help");
    MenuHelpContents = Item(MenuHelp, "MenuHelpContents", "&Contents");
    MenuHelp->addSeparator();
    MenuHelpAbout = Item(MenuHelp, "MenuHelpAbout", "&About");
    MenuHelpContact = Item(MenuHelp, "MenuHelpContact", "Contact &Information");
    MenuHelp->addSeparator();
    MenuInternetXJIV = Item(MenuHelp, "MenuInternetXJIV", "Zarvania Home Page");

    // The default runs the menu's own event loop, and the chosen item's action fires inside it, so
    // MenuButtonReleased's focus handling runs after that action.
    PopUp = [](QMenu& menu, const QPoint& at) { menu.exec(at); };

    connect(MenuFile, &QMenu::aboutToShow, this, &WorldMapMenus::MenuFileOpening);
    connect(MenuInternet, &QMenu::aboutToShow, this, &WorldMapMenus::MenuInternetOpening);
    connect(MenuHelp, &QMenu::aboutToShow, this, &WorldMapMenus::MenuHelpOpening);
    connect(Window.ComMenuFile, &PushButton::MouseReleased, this,
            [this](Qt::MouseButton) { MenuButtonReleased(Window.ComMenuFile, MenuFile); });
    connect(Window.ComMenuInternet, &PushButton::MouseReleased, this,
            [this](Qt::MouseButton) { MenuButtonReleased(Window.ComMenuInternet, MenuInternet); });
    connect(Window.ComMenuHelp, &PushButton::MouseReleased, this,
            [this](Qt::MouseButton) { MenuButtonReleased(Window.ComMenuHelp, MenuHelp); });

    connect(MenuFileNew, &QAction::triggered, this, &WorldMapMenus::NewLocalGame);
    connect(MenuFileSave, &QAction::triggered, this, &WorldMapMenus::SaveGameFromMenu);
    connect(MenuFileLoad, &QAction::triggered, this, &WorldMapMenus::LoadGameFromMenu);
    connect(MenuFileSetup, &QAction::triggered, this, [this] {
        SetScreenPointerBusy();
        OpenGameOptions(&Window);
        SetScreenPointerNormal();
    });
    connect(MenuFileScores, &QAction::triggered, this, &WorldMapMenus::HighScores);
    connect(MenuFileExit, &QAction::triggered, &Window, &ContMap::Unload);

    connect(MenuGameOrbalon, &QAction::triggered, this, [this] { Call(SwitchGameMode); });
    connect(MenuInternetHost, &QAction::triggered, this, [this] {
        InternetDialogMode = 3;
        Call(ShowOrbalGameForm);
    });
    connect(MenuInternetStatus, &QAction::triggered, this, [this] {
        SetScreenPointerBusy();
        Call(ShowSetupForm);
        SetScreenPointerNormal();
    });
    connect(MenuInternetRestrict, &QAction::triggered, this, [this] {
        // One form serves both panels: mode 0 for the host control panel, 1 for the player
        // information panel.
        ControlPanelMode = 0;
        Call(ShowRestrictForm);
    });
    connect(MenuInternetPlayer, &QAction::triggered, this, [this] {
        ControlPanelMode = 1;
        Call(ShowRestrictForm);
    });
    // The page name is a string literal captured as a pointer, which lives for the whole program.
    // WebLinkOpened is set only when an address was opened.
    const auto clubItem = [this](QAction* item, const char* action) {
        connect(item, &QAction::triggered, this, [action] {
            if (OpenWebPage(ClubWebPage(action))) WebLinkOpened = -1;
        });
    };
    clubItem(MenuInternetSchedule, "planner");
    clubItem(MenuInternetConflicts, "conflicts");
    clubItem(MenuInternetRankings, "rankings");
    clubItem(MenuInternetHQ, "hqview");
    connect(MenuInternetClubList, &QAction::triggered, this, [] {
        if (OpenWebPage(ClubListPage())) WebLinkOpened = -1;
    });

    connect(MenuHelpContents, &QAction::triggered, this, [this] {
        OpenHelpPage("\\help\\index.htm");
        WebLinkOpened = -1;
    });
    connect(MenuHelpAbout, &QAction::triggered, this, [this] {
        SetScreenPointerBusy();
        // The about and contact boxes are modal stack objects, destroyed when the lambda returns.
        AAAForm box(&Window);
        box.ShowModal();
        SetScreenPointerNormal();
    });
    connect(MenuHelpContact, &QAction::triggered, this, [this] {
        SetScreenPointerBusy();
        InfoForm sheet(&Window);
        sheet.ShowModal();
        SetScreenPointerNormal();
    });
    connect(MenuInternetXJIV, &QAction::triggered, this, [] {
        if (OpenWebPage(CheckedWebAddress(HomePageAddress))) WebLinkOpened = -1;
    });

    // The bottom bar.
    connect(Window.ComNewLocalGame, &PushButton::Click, this, [this] {
        ::ShowArmiesPointer(Window.MapControls(), 0);
        NewLocalGame();
    });
    connect(Window.ComHelp, &PushButton::Click, this, [this] {
        ::ShowArmiesPointer(Window.MapControls(), 0);
        OpenHelpPage("\\help\\help2.htm");
    });
    connect(Window.ComWeb, &PushButton::Click, this, [] { OpenWebPage(CheckedWebAddress(HomePageAddress)); });
    connect(Window.ComHotLine, &PushButton::Click, this, [this] {
        SetScreenPointerBusy();
        Call(ShowRoomForm);
        SetScreenPointerNormal();
    });
    connect(Window.ComHQ, &PushButton::Click, this, [this] {
        HQOpenedFromMap = 1;
        Call(ShowHQRoomForm);
    });
}

WorldMapMenus::~WorldMapMenus() = default;

// A host whose server is listening counts as linked even before any player has connected.
bool WorldMapMenus::Linked() const { return Window.IPPort1->Connected() || Window.IPD1->Listening(); }

void WorldMapMenus::MenuButtonReleased(PushButton* button, QMenu* menu) {
    // The Internet menu leaves the army pointer shown; the others hide it first.
    if (menu != MenuInternet) ::ShowArmiesPointer(Window.MapControls(), 0);
    // Every pop-up opens at the bottom of ComMenuFile, under the left edge of the button pressed.
    const QPoint at(button->x(), Window.ComMenuFile->y() + Window.ComMenuFile->height());
    if (PopUp) PopUp(*menu, Window.mapToGlobal(at));
    // No Game menu item opens a browser, so the focus goes back to ComFocus without reading
    // WebLinkOpened.
    if (menu == MenuFile) {
        if (Window.isEnabled()) Window.ComFocus->setFocus();
        return;
    }
    if (Window.isEnabled() && WebLinkOpened == 0) {
        Window.ComFocus->setFocus();
    } else {
        // A browser just opened keeps the focus.
        WebLinkOpened = 0;
    }
}

void WorldMapMenus::MenuFileOpening() {
    // While a computer general holds the turn New, the internet mode item, Save and Load are
    // greyed; Save also needs a running game and a copy to save.
    const bool computer = ComputerGeneralCurrent();
    MenuFileNew->setEnabled(!computer);
    MenuGameOrbalon->setEnabled(!computer);
    MenuFileSave->setEnabled(GameRunning != 0 && !computer && !KeepsNoCopy());
    MenuFileLoad->setEnabled(!computer);
}

void WorldMapMenus::MenuInternetOpening() {
    const bool linked = Linked();
    // Player and club set-up are offered only without a link. With a link, the host control panel
    // is offered only to a host whose panel is not open, and the player panel to anyone but such a
    // host.
    MenuInternetHost->setEnabled(!linked);
    MenuInternetStatus->setEnabled(!linked);
    if (linked) {
        MenuInternetRestrict->setEnabled(IsHosting != 0 && ControlPanelOpen == 0);
        MenuInternetPlayer->setEnabled(!(IsHosting != 0 && ControlPanelOpen != 0));
    } else {
        MenuInternetRestrict->setEnabled(true);
    }
}

void WorldMapMenus::MenuHelpOpening() { MenuHelpContact->setEnabled(!Window.IPPort1->Connected()); }

void WorldMapMenus::NewLocalGame() {
    SetStatusLabels("", "", "", "", "");
    SetScreenPointerBusy();
    CloseGame();
    SetScreenPointerNormal();
    // When GameRunning is still set after CloseGame, the running game was kept and no new-game
    // form is shown.
    if (GameRunning != 0) return;
    NewGameForm::ShowModal(&Window);
}

void WorldMapMenus::SaveGameFromMenu() {
    // Without a copy to save the action does nothing, even if it is triggered while the item is
    // enabled.
    if (KeepsNoCopy()) return;
    SetScreenPointerBusy();
    // An internet game goes to the internet slots under their own names.
    SaveFormMode = InternetMode == 1 ? SaveInternetGameFace : SaveLocalGameFace;
    ShowSaveForm(&Window);
    SetScreenPointerNormal();
    // The chooser saves the game itself before it names the slot.
}

void WorldMapMenus::LoadGameFromMenu() {
    SetScreenPointerBusy();
    // The intro music is stopped once, at the first load from this menu.
    if (IntroMusicStopped == 0) {
        IntroMusicStopped = 1;
        StopMidi();
    }
    CloseGame();
    SetScreenPointerNormal();
    if (GameRunning != 0) return;
    SaveFormMode = 1;
    ShowSaveForm(&Window);
    // SaveFormOk stays 0 when no slot was chosen, and the screen stays as CloseGame left it.
    if (SaveFormOk == 0) return;
    WorldMapView& view = CurrentWorldMapView();
    view.SetBusyPointer(true);
    EnableContinents(0);
    view.ShowStatusLabels(false);
    view.SetMainButtons(ButtonsLocalWaiting);
    view.EnableMainMenus(false);
    // The map is locked as for a pass while LoadGame reads slot SaveFormChoice; on success
    // GameRunning becomes -1 and BeginTurn takes over.
    const SavedGameResult loaded = LoadGame(SaveFormChoice);
    if (!loaded.Ok) {
        // Nothing was read: back to the no-game screen, and say why.
        view.SetBusyPointer(false);
        view.ShowStatusLabels(true);
        view.SetMainButtons(ButtonsNoGame);
        view.EnableMainMenus(true);
        GameRunning = 0;
        ShowMessageBox(loaded.Message);
        return;
    }
    Window.repaint();
    GameRunning = -1;
    view.SetBusyPointer(false);
    BeginTurn(1);
}

void WorldMapMenus::HighScores() {
    TurnFormMode = 2;
    Call(ShowTurnForm);
}

void WorldMapMenus::OpenHelpPage(const char* page) { ShellOpen(HelpPageAddress(page), false); }

bool WorldMapMenus::OpenWebPage(const std::string& address) {
    // An empty address opens nothing and returns false, so the menu items leave WebLinkOpened at 0
    // and the focus goes back to the map.
    if (address.empty()) return false;
    ShellOpen(address, false);
    return true;
}
