/*
 * Tests for the world map window's menus, each dropped by clicking its push button. The menus'
 * PopUp hook is replaced so that a drop fires aboutToShow, records the menu and each non-separator
 * item's enabled state by object name, and then triggers the chosen item if that menu holds it.
 * SetUp wires fake TCP client and server objects into the window, installs a recording link opener
 * and a scripted modal driver, and resets the globals the menus read; TearDown clears all of them
 * before the base teardown. Dialogs are driven by WhileModal scripts, and results are read from
 * game globals, recorded link requests, box queries and files in the fixture folder.
 */
#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <map>

#include "dialogs/config_form.h"
#include "dialogs/dialog_chrome.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/save_form.h"
#include "platform/fake_tcp.h"
#include "platform/push_button.h"
#include "platform/qt_link_opener.h"
#include "rules/dialog_answers.h"
#include "rules/game_link.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/saved_game.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"
#include "rules/sound_options.h"
#include "world_map_fixture.h"
#include "worldmap/world_map_menus.h"

namespace {
class WorldMapMenusTest : public WorldMapWindowTest {
protected:
    // The base SetUp runs first so that Window and its Menus exist before the ports and the PopUp
    // hook are set on them.
    void SetUp() override {
        WorldMapWindowTest::SetUp();
        LoadFixtureWorld();
        InstallLinkOpener(&Links);
        InstallModalDriver(&Boxes);
        Window->IPPort1 = &Client;
        Window->IPD1 = &Server;
        // aboutToShow is emitted before the states are read, so they reflect whatever the menu
        // sets as it opens. States is cleared on each drop so that a stale entry from an earlier
        // menu cannot satisfy a check.
        Menus().PopUp = [this](QMenu& menu, const QPoint&) {
            emit menu.aboutToShow();
            Shown = &menu;
            States.clear();
            for (QAction* item : menu.actions())
                if (!item->isSeparator()) States[item->objectName().toStdString()] = item->isEnabled();
            // The item is triggered only if it belongs to the menu being shown, so Pick is
            // harmless when another menu drops.
            if (Pick && menu.actions().contains(Pick)) Pick->trigger();
        };
        // These globals are the inputs the menus read. Tests change ClubDomain and ClubPort to
        // check the case with no club server.
        GameRunning = 0;
        ClubDomain = "club.example";
        ClubPort = 77;
        WebLinkOpened = 0;
        ControlPanelOpen = 0;
    }
    // The window's port pointers are nulled first so that it does not hold pointers to Client and
    // Server, which are members of this fixture.
    void TearDown() override {
        Window->IPPort1 = nullptr;
        Window->IPD1 = nullptr;
        InstallLinkOpener(nullptr);
        InstallModalDriver(nullptr);
        GameRunning = 0;
        ClubDomain.clear();
        ClubPort = 0;
        WebLinkOpened = 0;
        ControlPanelOpen = 0;
        WorldMapWindowTest::TearDown();
    }

    WorldMapMenus& Menus() { return *Window->Menus; }
    // Drops the menu of `button` and picks `item` in it (none: just look).
    void Drop(PushButton* button, QAction* item = nullptr) {
        // mouseClick runs the PopUp hook during the click. Resetting Pick afterwards makes later
        // drops with no item only look.
        Pick = item;
        QTest::mouseClick(button, Qt::LeftButton);
        Pick = nullptr;
    }
    // General 1 is of the given kind and every other general is "c", so CurrentPlayer 1 is a turn
    // of that kind and CurrentPlayer 2 is a computer turn. GameRunning -1 marks a game as running,
    // and the tests treat 0 as no game.
    void StartGame(const char* kind) {
        Enter(1, kind, 1, 1);
        for (int g = 2; g <= MaxGenerals; ++g) Enter(g, "c", g, g);
        PlayerCount = MaxGenerals;
        Difficulty = 1;
        TurnNumber = 3;
        PlayerTurns = 0;
        CurrentPlayer = 1;
        GameRunning = -1;
        for (int c = 1; c <= CountryCount; ++c) {
            // Owners alternate by parity: country 1 gives 1 % 2 + 1 = 2, and country 2 gives 1.
            // Each ideology copies its owner.
            Countries[c].Owner = static_cast<std::int16_t>(c % 2 + 1);
            Countries[c].Armies = 3;
            Countries[c].Ideology = Countries[c].Owner;
        }
    }

    FakeTcpClient Client;
    FakeTcpServer Server;
    RecordingLinkOpener Links;
    ScriptedModalDriver Boxes;
    QAction* Pick = nullptr;
    QMenu* Shown = nullptr;
    // Enabled state from the last drop, keyed by the action's object name.
    std::map<std::string, bool> States;
};

TEST_F(WorldMapMenusTest, EachMenuEnablesItsItemsForTheSituationAsItOpens) {
    // The window active and the focus elsewhere: the Game menu's button
    // hands it to the focus sink.
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    // Focus is moved to the Help button and checked to be away from ComFocus, so the later check
    // proves the Game menu's button moved it.
    Window->ComMenuHelp->setFocus();
    ASSERT_FALSE(Window->ComFocus->hasFocus());
    // No game: everything but Save.
    Drop(Window->ComMenuFile);
    EXPECT_EQ(Shown, Menus().MenuFile);
    EXPECT_EQ(States, (std::map<std::string, bool>{{"MenuFileNew", true}, {"MenuFileSave", false},
                                                    {"MenuFileLoad", true}, {"MenuFileSetup", true},
                                                    {"MenuFileScores", true}, {"MenuFileExit", true}}));
    EXPECT_TRUE(Menus().MenuGameOrbalon->isEnabled());
    EXPECT_TRUE(Window->ComFocus->hasFocus());
    // A human general's turn: Save too.
    StartGame("h");
    Drop(Window->ComMenuFile);
    EXPECT_TRUE(States["MenuFileSave"]);
    // A computer general's turn: options, scores and exit only; and the
    // Internet menu's mode item follows.
    CurrentPlayer = 2;
    Drop(Window->ComMenuFile);
    EXPECT_EQ(States, (std::map<std::string, bool>{{"MenuFileNew", false}, {"MenuFileSave", false},
                                                    {"MenuFileLoad", false}, {"MenuFileSetup", true},
                                                    {"MenuFileScores", true}, {"MenuFileExit", true}}));
    EXPECT_FALSE(Menus().MenuGameOrbalon->isEnabled());
    EXPECT_FALSE(Menus().MenuInternetConnect->isVisible());

    // Each row sets the link state (client connected, server listening, hosting flag, panel open)
    // and gives the enabled state expected for each Internet item and for Help's Contact.
    struct Case {
        const char* what;
        bool connected, listening;
        std::int16_t hosting, panelOpen;
        bool host, status, restrict, player, contact;
    };
    // For example, "joined a host" leaves only Player enabled among the link items and disables
    // Contact, while "hosting, panel open" disables Player as well.
    const Case cases[] = {
        {"not linked", false, false, 0, 0, true, true, true, true, true},
        {"joined a host", true, false, 0, 0, false, false, false, true, false},
        {"hosting, panel closed", false, true, -1, 0, false, false, true, true, true},
        {"hosting, panel open", false, true, -1, -1, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        Client.IsConnected = c.connected;
        Server.IsListening = c.listening;
        IsHosting = c.hosting;
        ControlPanelOpen = c.panelOpen;
        Drop(Window->ComMenuInternet);
        EXPECT_EQ(States["MenuInternetHost"], c.host) << c.what;
        EXPECT_EQ(States["MenuInternetStatus"], c.status) << c.what;
        EXPECT_EQ(States["MenuInternetRestrict"], c.restrict) << c.what;
        EXPECT_EQ(States["MenuInternetPlayer"], c.player) << c.what;
        EXPECT_TRUE(States["MenuInternetClubList"]) << c.what;
        // Help is dropped in each case too, because Contact depends on the same link state.
        Drop(Window->ComMenuHelp);
        EXPECT_EQ(States["MenuHelpContact"], c.contact) << c.what;
        EXPECT_TRUE(States["MenuHelpAbout"]) << c.what;
    }
    // The Internet menu alone leaves the mode item as the Game menu set it.
    EXPECT_FALSE(Menus().MenuGameOrbalon->isEnabled());
}

TEST_F(WorldMapMenusTest, WebItemsOpenTheirAddressesAndLeaveTheFocusWithTheBrowserOnce) {
    const std::string page = "http://club.example:3577/xjvspecial.htm?action=";
    // Each club item appends its own action to the club page. The club list goes to a fixed server
    // address instead.
    const std::vector<std::pair<QAction*, std::string>> items{
        {Menus().MenuInternetSchedule, page + "planner"},   {Menus().MenuInternetConflicts, page + "conflicts"},
        {Menus().MenuInternetRankings, page + "rankings"},  {Menus().MenuInternetHQ, page + "hqview"},
        {Menus().MenuInternetClubList, "http://www.zarvania.example:3577/xjvspecial.htm?action=servers"}};
    for (const auto& [item, address] : items) {
        // Cleared for each item, so a size of 1 shows that the pick opened exactly one address.
        Links.Requests.clear();
        Drop(Window->ComMenuInternet, item);
        ASSERT_EQ(Links.Requests.size(), 1u) << address;
        EXPECT_EQ(Links.Requests[0].FileOrAddress, address);
        EXPECT_TRUE(Links.Requests[0].ShowFront);
        // The menu button cleared the flag it read.
        EXPECT_EQ(WebLinkOpened, 0);
    }
    // Without a club server the club items open nothing at all.
    Links.Requests.clear();
    // Two cases with no club server: port zero, then a domain of only blanks. Both are checked
    // together by the single empty check after them.
    ClubPort = 0;
    Drop(Window->ComMenuInternet, Menus().MenuInternetConflicts);
    ClubPort = 77;
    ClubDomain = "  ";
    Drop(Window->ComMenuInternet, Menus().MenuInternetConflicts);
    EXPECT_TRUE(Links.Requests.empty());

    // The Help item and the ComWeb button each open the home page once, giving exactly two
    // requests.
    Drop(Window->ComMenuHelp, Menus().MenuInternetXJIV);
    QTest::mouseClick(Window->ComWeb, Qt::LeftButton);
    ASSERT_EQ(Links.Requests.size(), 2u);
    EXPECT_EQ(Links.Requests[0].FileOrAddress, HomePageAddress);
    EXPECT_EQ(Links.Requests[1].FileOrAddress, HomePageAddress);
}

TEST_F(WorldMapMenusTest, HelpPagesOpenAsLocalFilesOfTheProgramFolder) {
    std::vector<QUrl> opened;
    // A real QtLinkOpener whose callback records each URL and reports success, so the conversion
    // of help paths into URLs is what gets checked.
    QtLinkOpener opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    InstallLinkOpener(&opener);
    // Help files are resolved under AppPath, so it is pointed at the program folder.
    AppPath = ProgramFolder();
    Drop(Window->ComMenuHelp, Menus().MenuHelpContents);
    EXPECT_EQ(WebLinkOpened, 0);
    Window->ComHelp->show();
    QTest::mouseClick(Window->ComHelp, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/help/index.htm")) << opened[0].toString().toStdString();
    EXPECT_TRUE(opened[1].toLocalFile().endsWith("/help/help2.htm")) << opened[1].toString().toStdString();
    // The recording opener is restored before the local opener goes out of scope.
    InstallLinkOpener(&Links);
}

TEST_F(WorldMapMenusTest, NewGameDuringAGameAsksFirstAndKeepsTheGameOnCancel) {
    StartGame("h");
    // The scripted answer 0 declines the "abandon" query, so the running game must stay as it was.
    Boxes.Answers = {0};
    Drop(Window->ComMenuFile, Menus().MenuFileNew);
    ASSERT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_EQ(Boxes.Queries[0].Message, "Abandon Current Game?");
    EXPECT_EQ(GameRunning, -1);
    EXPECT_EQ(CurrentPlayer, 1);
}

TEST_F(WorldMapMenusTest, LoadRestartsTheSavedTurnFromTheSlotAndADamagedFileLeavesNoGame) {
    StartGame("h");
    // The value is saved as 42 and then set to 1 below, so reading 42 after the load proves the
    // slot was read back.
    Countries[7].Armies = 42;
    const SavedGameResult saved = SaveGame(1);
    ASSERT_TRUE(saved.Ok) << saved.Message;
    {
        std::ofstream names(Folder->Path() / "savedgamenames.svd", std::ios::binary);
        // The names file is written beside the save so that the chooser has an entry for the first
        // slot.
        names << "First War\r\n";
    }
    Countries[7].Armies = 1;
    // Answer -1 accepts the "abandon" query. The chooser script then picks the first slot and
    // confirms it, and the last lambda closes the form if it is still open.
    const auto load = [&](bool fromButton) {
        Boxes.Answers = {-1};
        WhileModal chooser(
            "SaveForm",
            [](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                QApplication::processEvents();
                QRadioButton* slot = form.OptionSaveGames[0];
                // Clicking at x 8 and half height hits the radio button's indicator. processEvents
                // before it lets the form finish showing.
                QTest::mouseClick(slot, Qt::LeftButton, {}, QPoint(8, slot->height() / 2));
                QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
            },
            [](QWidget& window) { window.close(); });
        if (fromButton) {
            Drop(Window->ComMenuFile, Menus().MenuFileLoad);
        } else {
            Menus().MenuFileLoad->trigger();
        }
    };
    load(true);
    EXPECT_EQ(Boxes.Queries.at(0).Message, "Abandon Current Game?");
    EXPECT_EQ(GameRunning, -1);
    EXPECT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(Countries[7].Armies, 42);
    EXPECT_FALSE(Window->FrameLocalTurn->isHidden());

    // The slot's file damaged on disk: a clear message, and no game.
    {
        // The slot file is truncated and replaced with text that is not a save, while its name
        // stays in the list.
        std::ofstream damaged(Folder->Path() / "savednormalgame.001", std::ios::binary | std::ios::trunc);
        damaged << "not a saved game";
    }
    Boxes.Messages.clear();
    // The menu buttons wait for the turn panel; the item itself is picked.
    load(false);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    // The error message must name the damaged file.
    EXPECT_NE(Boxes.Messages[0].Text.find("savednormalgame.001"), std::string::npos) << Boxes.Messages[0].Text;
    EXPECT_EQ(GameRunning, 0);
    EXPECT_TRUE(Window->ComMenuFile->isEnabled());
}

TEST_F(WorldMapMenusTest, SaveWritesTheChosenSlotThroughTheChooser) {
    StartGame("h");
    WhileModal chooser(
        "SaveForm",
        [](QWidget& window) {
            auto& form = static_cast<SaveForm&>(window);
            QApplication::processEvents();
            // The third radio button maps to choice 3 and to the file with suffix .003.
            QRadioButton* slot = form.OptionSaveGames[2];
            QTest::mouseClick(slot, Qt::LeftButton, {}, QPoint(8, slot->height() / 2));
            form.Text_Save->setText("Third War");
            QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
        },
        [](QWidget& window) { window.close(); });
    Drop(Window->ComMenuFile, Menus().MenuFileSave);
    EXPECT_EQ(SaveFormChoice, 3);
    EXPECT_TRUE(std::filesystem::exists(Folder->Path() / "savednormalgame.003"));
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(WorldMapMenusTest, InInternetPlaySaveIsOnlyForTheMachineThatKeepsACopy) {
    StartGame("h");
    InternetMode = 1;
    struct Case {
        const char* What;
        std::int16_t Hosting;
        std::int16_t Slot;
        bool Enabled;
    };
    // In Internet play, Save is enabled only when hosting is -1 and OnlineSaveSlot is nonzero.
    for (const Case& c : {Case{"a joining player", 0, 0, false}, Case{"a host without a slot", -1, 0, false},
                          Case{"the host", -1, 2, true}}) {
        SCOPED_TRACE(c.What);
        IsHosting = c.Hosting;
        OnlineSaveSlot = c.Slot;
        Drop(Window->ComMenuFile);
        EXPECT_EQ(States["MenuFileSave"], c.Enabled);
    }
    // Run all the same, a joiner's Save opens nothing and writes nothing.
    IsHosting = 0;
    OnlineSaveSlot = 0;
    SaveFormMode = 0;
    // Calling the handler directly skips the disabled item. SaveFormMode staying 0 and no names
    // file on disk show that nothing opened and nothing was written.
    Menus().SaveGameFromMenu();
    EXPECT_EQ(SaveFormMode, 0);
    EXPECT_FALSE(std::filesystem::exists(Folder->Path() / "savedorbalnames.svd"));
    IsHosting = 0;
    InternetMode = 0;
}

TEST_F(WorldMapMenusTest, OptionsRepaintTheMapOnlyWhenTheMapStyleChangedAndAreModelessWhileLinked) {
    RecordingWorldMapView view;
    InstallWorldMapView(&view);
    // A pointer to member picks which ConfigForm button the script clicks before OK.
    const auto options = [&](PushButton* ConfigForm::*choice) {
        WhileModal dialog(
            "ConfigForm",
            [choice](QWidget& window) {
                auto& form = static_cast<ConfigForm&>(window);
                QTest::mouseClick(form.*choice, Qt::LeftButton);
                QTest::mouseClick(form.ComOkay, Qt::LeftButton);
            },
            [](QWidget& window) { window.close(); });
        Drop(Window->ComMenuFile, Menus().MenuFileSetup);
    };
    options(&ConfigForm::OptionSoundOff);
    EXPECT_EQ(view.MapStyleRepaints, 0);
    // Sound off leaves the map alone. Pins1 changes the map style, so it brings exactly one style
    // repaint and no full redraw.
    options(&ConfigForm::OptionPins1);
    EXPECT_EQ(view.MapStyleRepaints, 1);
    EXPECT_EQ(view.WorldMapRedraws, 0);

    FakeGameLink link;
    InstallGameLink(&link);
    // With a game link installed, the form opens modeless, so Drop returns while it is still up
    // and it is found by name.
    Drop(Window->ComMenuFile, Menus().MenuFileSetup);
    InstallGameLink(nullptr);
    auto* form = qobject_cast<ConfigForm*>(TopLevelWindowNamed("ConfigForm"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowModality(), Qt::NonModal);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form->Frame3->isVisible());
    form->close();
    // The fixture's own view is put back before teardown.
    InstallWorldMapView(View.get());
}
}  // namespace
