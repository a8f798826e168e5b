// What the program's assembly connects: every hook a window offers to the
// rest of the program is filled, every seam of the rules reaches the real
// window, and the menu items reach their windows through the real menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assembled_program.h"
#include "club/orbal_game_form.h"
#include "club/setup_form.h"
#include "club/status_form.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/dialog_chrome.h"
#include "dialogs/start_game.h"
#include "rules/small_window_state.h"
#include "dialogs/turn_form.h"
#include "netplay/online_turn.h"
#include "rules/continent_map_view.h"
#include "rules/dialog_answers.h"
#include "rules/game_close.h"
#include "rules/game_link.h"
#include "rules/online_turn_view.h"
#include "rules/status_log.h"
#include "rules/status_top_line.h"
#include "rules/world_map_view.h"
#include "worldmap/world_map_menus.h"
#include "worldmap/world_map_pointing.h"

namespace {

// Default dismissal for each WhileModal in this file; it is also the default Close of the menu
// cases below, so a window no case answers is still shut and the click that opened it returns.
void CloseWindow(QWidget& window) { window.close(); }

using ProgramHooks = AssembledProgramTest;

// Each hook is turned into a bool when the vector is built, reflecting the assembled program at
// that moment. An empty callable or a null QPointer then shows up as false under its own name. The
// last block compares seam accessors with the program's own objects by address.
TEST_F(ProgramHooks, EveryHookOfEveryWindowIsFilled) {
    // The continent window must exist before its ShowRoomForm hook is read below; the ASSERT stops
    // the test rather than dereferencing null.
    CountMap* continent = LoadedCountMap();
    ASSERT_NE(continent, nullptr);
    const WorldMapMenus& menus = *Window->Menus;
    // References into the hook sets held by the program's parts, so the list below reads each
    // field where the assembly stored it.
    const InternetModeHooks& mode = Program->ModeSwitch->Hooks;
    const ClientConnectHooks& connection = Program->Connection->Hooks;
    const GameHostHooks& host = Program->Links.Host.Hooks;
    const ClientDispatchHooks& dispatch = Program->Dispatch.Hooks;
    const RoomChatHooks& room = Program->RoomHooks;
    // Name is only used in the failure message; Filled is the value taken when the list is built.
    struct Hook {
        const char* Name;
        bool Filled;
    };
    // The last three entries are QPointers, checked with isNull rather than a bool conversion.
    const std::vector<Hook> hooks{
        // The world map and its menus.
        {"ContMap.EndProgram", static_cast<bool>(Window->EndProgram)},
        {"ContMap.HostAWar", static_cast<bool>(Window->HostAWar)},
        {"WorldMapPointing.ShowContinent", static_cast<bool>(Window->Pointing->ShowContinent)},
        {"WorldMapMenus.PopUp", static_cast<bool>(menus.PopUp)},
        {"WorldMapMenus.SwitchGameMode", static_cast<bool>(menus.SwitchGameMode)},
        {"WorldMapMenus.ShowOrbalGameForm", static_cast<bool>(menus.ShowOrbalGameForm)},
        {"WorldMapMenus.ShowSetupForm", static_cast<bool>(menus.ShowSetupForm)},
        {"WorldMapMenus.ShowRestrictForm", static_cast<bool>(menus.ShowRestrictForm)},
        {"WorldMapMenus.ShowTurnForm", static_cast<bool>(menus.ShowTurnForm)},
        {"WorldMapMenus.ShowRoomForm", static_cast<bool>(menus.ShowRoomForm)},
        {"WorldMapMenus.ShowHQRoomForm", static_cast<bool>(menus.ShowHQRoomForm)},
        {"local pass (the Pass button)", LocalPassHookSet()},
        {"the game host's record forgotten with a closed game", ForgetHostedGameHookSet()},
        {"QtLinkOpener.ShowFrontForm (the return-to-game window)", static_cast<bool>(Browser.ShowFrontForm)},
        // The continent window.
        {"CountMap.ShowRoomForm", static_cast<bool>(continent->ShowRoomForm)},
        // The dialogs of internet play.
        {"OrbalGameForm headquarters opener", OrbalGameForm::HeadquartersOpenerSet()},
        {"StatusForm description poster", StatusForm::DescriptionPosterSet()},
        // Local and internet mode, the connection and the end of a session.
        {"InternetModeHooks.HideRoomForm", static_cast<bool>(mode.HideRoomForm)},
        {"InternetModeHooks.UnloadRoomForm", static_cast<bool>(mode.UnloadRoomForm)},
        {"InternetModeHooks.UnloadHQRoomForm", static_cast<bool>(mode.UnloadHQRoomForm)},
        {"InternetModeHooks.UnloadContinentMap", static_cast<bool>(mode.UnloadContinentMap)},
        {"ClientConnectHooks.ShowPlayerDialog", static_cast<bool>(connection.ShowPlayerDialog)},
        {"ClientConnectHooks.WatchStatusForm", static_cast<bool>(connection.WatchStatusForm)},
        {"ClientConnectHooks.ShowHostWelcome", static_cast<bool>(connection.ShowHostWelcome)},
        {"ClientConnectHooks.HideRoomForm", static_cast<bool>(connection.HideRoomForm)},
        {"ClientConnectHooks.UnloadRoomForm", static_cast<bool>(connection.UnloadRoomForm)},
        {"ClientConnectHooks.UnloadHQRoomForm", static_cast<bool>(connection.UnloadHQRoomForm)},
        {"ClientConnectHooks.ShowHQRoomForm", static_cast<bool>(connection.ShowHQRoomForm)},
        {"ClientGameLink.OnDisconnectSession", static_cast<bool>(Program->Links.Game.OnDisconnectSession)},
        {"ClientGameLink.Dispatch", static_cast<bool>(Program->Links.Game.Dispatch)},
        // The game host: its turn requests and the windows of a dropped player.
        {"GameHostHooks.HostPass", static_cast<bool>(host.HostPass)},
        {"GameHostHooks.HostSurrender", static_cast<bool>(host.HostSurrender)},
        {"GameHostHooks.HostWinner", static_cast<bool>(host.HostWinner)},
        {"GameHostHooks.ShowDisconnectPrompt", static_cast<bool>(host.ShowDisconnectPrompt)},
        {"GameHostHooks.DisconnectPromptAnswered", static_cast<bool>(host.DisconnectPromptAnswered)},
        {"GameHostHooks.DisconnectPromptWaitChosen", static_cast<bool>(host.DisconnectPromptWaitChosen)},
        {"GameHostHooks.UnloadDisconnectPrompt", static_cast<bool>(host.UnloadDisconnectPrompt)},
        {"GameHostHooks.SendFromOwnClient", static_cast<bool>(host.SendFromOwnClient)},
        {"GameHostHooks.BringWorldMapForward", static_cast<bool>(host.BringWorldMapForward)},
        {"GameHostHooks.BringContinentMapForward", static_cast<bool>(host.BringContinentMapForward)},
        // What the host sends, applied on the windows.
        {"ClientDispatchHooks.ShowRoomText", static_cast<bool>(dispatch.ShowRoomText)},
        {"ClientDispatchHooks.ResetRoomUsers", static_cast<bool>(dispatch.ResetRoomUsers)},
        {"ClientDispatchHooks.AddRoomUser", static_cast<bool>(dispatch.AddRoomUser)},
        {"ClientDispatchHooks.RemoveRoomUser", static_cast<bool>(dispatch.RemoveRoomUser)},
        {"ClientDispatchHooks.BeginOnlineTurn", static_cast<bool>(dispatch.BeginOnlineTurn)},
        {"ClientDispatchHooks.ForwardRanking", static_cast<bool>(dispatch.ForwardRanking)},
        {"ClientDispatchHooks.KeepSeatKey", static_cast<bool>(dispatch.KeepSeatKey)},
        {"ClientNoticeWindows.ShowNotice", static_cast<bool>(dispatch.Windows.ShowNotice)},
        {"ClientNoticeWindows.ShowWinnerScreen", static_cast<bool>(dispatch.Windows.ShowWinnerScreen)},
        {"ClientNoticeWindows.ContinentMapSurrendered", static_cast<bool>(dispatch.Windows.ContinentMapSurrendered)},
        {"OnlineTurnHooks.ApplySurrender", static_cast<bool>(CurrentOnlineTurnHooks().ApplySurrender)},
        {"OnlineTurnHooks.Defer", static_cast<bool>(CurrentOnlineTurnHooks().Defer)},
        // The club server's requests and the Hot Line room.
        {"ClubRequests.HandleJoinLeaveNotice", static_cast<bool>(Program->Club.HandleJoinLeaveNotice)},
        {"ClubRequests.LoggedOnToGameHost", static_cast<bool>(Program->Club.LoggedOnToGameHost)},
        {"ClubRequests.ShowBusyPointer", static_cast<bool>(Program->Club.ShowBusyPointer)},
        {"RoomChatHooks.LoadRoom", static_cast<bool>(room.LoadRoom)},
        {"RoomChatHooks.UnloadRoom", static_cast<bool>(room.UnloadRoom)},
        {"RoomChatHooks.RoomLoaded", static_cast<bool>(room.RoomLoaded)},
        {"RoomChatHooks.MainWindow", !room.MainWindow.isNull()},
        {"RoomChatHooks.MainShadow", !room.MainShadow.isNull()},
        {"RoomChatHooks.MainFocus", !room.MainFocus.isNull()},
    };
    // One EXPECT per hook, so a run reports every empty hook, not just the first.
    for (const Hook& hook : hooks) EXPECT_TRUE(hook.Filled) << hook.Name << " is left empty";

    // The seams of the rules reach the real windows and links.
    EXPECT_EQ(&CurrentWorldMapView(), &Program->View);
    EXPECT_EQ(&CurrentStatusTopLine(), &Program->TopLine);
    EXPECT_EQ(&CurrentOnlineTurnView(), &Program->TurnPanel);
    EXPECT_EQ(&CurrentContinentMapView(), &Program->ContinentView);
    EXPECT_EQ(&CurrentStatusLog(), &Program->StatusLog);
    // The game link notes what this program sends, so its echo is known.
    EXPECT_EQ(&CurrentGameLink(), Program->NotingLink.get());
}

// The menu item is picked while the menu button is clicked. The hall's state is read inside the
// modal, because closing the form can change it. TurnFormOpen is checked after the form is gone.
TEST_F(ProgramHooks, HighScoresShowsTheHallOfFameAlone) {
    bool hallShown = false;
    {
        // The pick lives for the whole block, so it still holds when the click on ComMenuFile
        // opens the menu.
        const MenuPick pick(Window->Menus->MenuFileScores);
        const WhileModal hall(
            "TurnForm",
            [&hallShown](QWidget& window) {
                auto& form = static_cast<TurnForm&>(window);
                // All three must hold at once: the form's HallShown flag, a visible ImageWin, and
                // TurnFormMode 2.
                hallShown = form.HallShown && form.ImageWin->isVisible() && TurnFormMode == 2;
                // Okay closes the modal form, which lets the menu click below return.
                ClickThroughWindow(form.ComOkayWin);
            },
            CloseWindow);
        ClickThroughWindow(Window->ComMenuFile);
    }
    EXPECT_TRUE(hallShown);
    // Zero once the hall has closed: closing it left no form marked open.
    EXPECT_EQ(TurnFormOpen, 0);
}

// Host on the Internet menu must open OrbalGameForm showing its player set-up face. That face is
// InternetDialogMode 3 with the entry frame and text input visible; Cancel then closes it.
TEST_F(ProgramHooks, OrbalonPlayerSetupShowsThePlayerSetUpFace) {
    bool setupFace = false;
    {
        const MenuPick pick(Window->Menus->MenuInternetHost);
        const WhileModal dialog(
            "OrbalGameForm",
            [&setupFace](QWidget& window) {
                auto& form = static_cast<OrbalGameForm&>(window);
                // Read while the dialog is modal, before Cancel can change its mode or hide its
                // widgets.
                setupFace = InternetDialogMode == 3 && form.FrameEntry->isVisible() && form.TextInput->isVisible();
                ClickThroughWindow(form.ComCancel);
            },
            CloseWindow);
        ClickThroughWindow(Window->ComMenuInternet);
    }
    EXPECT_TRUE(setupFace);
}

// Every other item that opens a window reaches it: the modal ones are closed
// again, the modeless control panel is found above the map.
TEST_F(ProgramHooks, EachMenuItemOpensItsWindow) {
    // Each case uses the same approach: pick Item, click the menu Button that holds it, then find
    // the window named Window.
    const WorldMapMenus& menus = *Window->Menus;
    // SetupForm is closed through its own Cancel button rather than a plain close.
    const auto cancelSetup = [](QWidget& window) { ClickThroughWindow(static_cast<SetupForm&>(window).ComCancel); };
    // Close defaults to CloseWindow; only the SetupForm case overrides it.
    struct Case {
        PushButton* Button;
        QAction* Item;
        const char* Window;
        bool Modal;
        std::function<void(QWidget&)> Close = CloseWindow;
    };
    // The Restrict and Player items both open RestrictForm; they differ only in ControlPanelMode,
    // checked below (0 and 1).
    const std::vector<Case> cases{
        {Window->ComMenuFile, menus.MenuFileNew, "NewGameForm", true},
        {Window->ComMenuFile, menus.MenuFileSetup, "ConfigForm", true},
        {Window->ComMenuInternet, menus.MenuInternetStatus, "SetupForm", true, cancelSetup},
        {Window->ComMenuInternet, menus.MenuInternetRestrict, "RestrictForm", false},
        {Window->ComMenuInternet, menus.MenuInternetPlayer, "RestrictForm", false},
        {Window->ComMenuHelp, menus.MenuHelpAbout, "AAAForm", true},
        {Window->ComMenuHelp, menus.MenuHelpContact, "InfoForm", true},
    };
    for (const Case& c : cases) {
        // The item's objectName tags any failure with the case it came from.
        SCOPED_TRACE(c.Item->objectName().toStdString());
        // For a modal window, c.Close serves as both the answer and the fallback. Reaching the
        // window and closing it is the whole check.
        if (c.Modal) {
            const MenuPick pick(c.Item);
            const WhileModal window(c.Window, c.Close, c.Close);
            ClickThroughWindow(c.Button);
            continue;
        }
        {
            const MenuPick pick(c.Item);
            ClickThroughWindow(c.Button);
        }
        QWidget* panel = TopLevelWindowNamed(c.Window);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->isEnabled());
        // 1 for the Player item, 0 for the Restrict item that opens the same form.
        EXPECT_EQ(ControlPanelMode, c.Item == menus.MenuInternetPlayer ? 1 : 0);
        panel->close();
        // Deferred deletions are flushed, so a panel that deletes itself on close is gone before
        // the next case looks up RestrictForm by the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Load with no game saved yet says so.
    {
        // The fixture's folder holds no saved game, so Load records one message box instead of
        // opening a chooser.
        const MenuPick pick(menus.MenuFileLoad);
        ClickThroughWindow(Window->ComMenuFile);
    }
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0].Text, "No Games To Load Yet!");

    // Exit asks first; Cancel keeps the program.
    Boxes.Answers = {0};
    {
        // The queued answer 0 is what the Exit query receives.
        const MenuPick pick(menus.MenuFileExit);
        ClickThroughWindow(Window->ComMenuFile);
    }
    // Exactly one query, whose text begins with two CR LF pairs. AppClosing staying false and the
    // map still visible show the answer kept the program running.
    ASSERT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_EQ(Boxes.Queries[0].Message, "\r\n\r\nExit the game?");
    EXPECT_FALSE(AppClosing);
    EXPECT_TRUE(Window->isVisible());

    // The mode item switches to internet play.
    {
        // This item lives on the Internet menu; afterwards InternetMode must be 1.
        const MenuPick pick(menus.MenuGameOrbalon);
        ClickThroughWindow(Window->ComMenuInternet);
    }
    EXPECT_EQ(InternetMode, 1);
}

// Help, Contents: the help page goes to the browser, and the return-to-game
// window waits above the desktop.
TEST_F(ProgramHooks, HelpContentsOpensTheHelpPageAndTheReturnWindow) {
    // A help page is written into the test folder, so Contents has a local file to hand out.
    std::filesystem::create_directories(Folder.Path() / "help");
    std::ofstream(Folder.Path() / "help" / "index.htm") << "<html></html>";
    {
        const MenuPick pick(Window->Menus->MenuHelpContents);
        ClickThroughWindow(Window->ComMenuHelp);
    }
    // PagesOpened records each URL the program hands out; exactly one is expected, a local file
    // ending in /help/index.htm.
    ASSERT_EQ(PagesOpened.size(), 1u);
    EXPECT_TRUE(PagesOpened[0].isLocalFile()) << PagesOpened[0].toString().toStdString();
    EXPECT_TRUE(PagesOpened[0].path().endsWith("/help/index.htm")) << PagesOpened[0].toString().toStdString();
    // FrontForm is the return-to-game window, found by name. It is closed, and deferred deletions
    // are flushed, so it does not outlive the test.
    QWidget* front = TopLevelWindowNamed("FrontForm");
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->isVisible());
    front->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
