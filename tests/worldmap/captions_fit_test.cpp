// Every caption fits: every window and every face of it, opened through the
// assembled program offscreen at its real size with the program's fonts,
// shows the whole text of every label, button, check box and option button,
// and no control lies over another's text unless the window means it to.
// Names are the longest a general can have, countries the longest there are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <map>

#include "club/hq_room_form.h"
#include "continentmap/continent_map_state.h"
#include "club/orbal_game_form.h"
#include "club/restrict_form.h"
#include "club/room_form.h"
#include "netplay/room_chat.h"
#include "club/setup_form.h"
#include "club/status_form.h"
#include "dialogs/about_forms.h"
#include "dialogs/config_form.h"
#include "dialogs/front_form.h"
#include "dialogs/game_setup_file.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "dialogs/notice_form.h"
#include "dialogs/open_form.h"
#include "dialogs/save_form.h"
#include "dialogs/slot_names.h"
#include "dialogs/turn_form.h"
#include "dialogs/zarvan_query.h"
#include "platform/cursor_position.h"
#include "platform/game_text.h"
#include "platform/push_button.h"
#include "rules/dialog_answers.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/small_window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"
#include "support/window_layout_check.h"
#include "worldmap/command_bar.h"
#include "worldmap/program_on_screen.h"
#include "worldmap/world_map_menus.h"

namespace {

// Eighteen characters, the most a general's name keeps, of wide letters.
const char kLongName[] = "Wilhelmina Mowgrav";

// Fixture that runs the whole program offscreen and measures its windows. SetUp checks the splash
// and writes the long-named set-up and slot-name files, and Check sends each window face to Layout
// and records its title. The Check… helpers drive one group of windows each, and the test calls
// them in a fixed order. Faults pile up in Layout.Faults and are reported once at the end, so one
// bad face does not hide the others.
class CaptionsFit : public ProgramOnScreen {
protected:
    // The splash hook is set only around ProgramOnScreen::SetUp and cleared right after it, so
    // only the start-up's showings of the splash reach Check; later showings go unchecked.
    void SetUp() override {
        // The splash is checked as the start-up shows it: its picture face
        // while it waits for a key, then its "Loading..." face.
        Pacer.SplashShown = [this](InitialForm& splash) {
            // SplashShown can fire more than once for the same face, so each flag lets its face be
            // checked only the first time: the picture face while Ended() is false, the loading
            // face once it is true.
            if (!splash.Ended()) {
                if (!SplashChecked) Check(splash, "picture");
                SplashChecked = true;
            } else if (!LoadingChecked) {
                Check(splash, "loading");
                LoadingChecked = true;
            }
        };
        ProgramOnScreen::SetUp();
        Pacer.SplashShown = nullptr;
        // Every general with the longest name, eight in the game.
        GameSetup setup = DefaultGameSetup(false);
        // Every one of the SetupSlots slots is ticked and given the same eighteen-letter name, so
        // each slot row in the new-game dialog shows the widest text it can hold.
        for (int k = 0; k < SetupSlots; ++k) {
            setup.Slots[static_cast<std::size_t>(k)].Ticked = true;
            setup.Slots[static_cast<std::size_t>(k)].Name = kLongName;
        }
        setup.AllConquered = -1;
        std::string fault;
        // The set-up has to be on disk before the test opens any window, because the program reads
        // it from there; if the write fails, SetUp stops and the fault text is printed.
        ASSERT_TRUE(SaveGameSetupFile(PreferencesFilePath(false), setup, fault)) << fault;
        // Eight saved games with long names.
        SlotNameList names;
        // Only indices 1 to 8 are filled, and index 0 keeps its default; the name is 31 characters
        // long.
        for (int s = 1; s <= 8; ++s) names[static_cast<std::size_t>(s)] = "The Longest Saved Game Name 123";
        // The same list goes to both the local and the internet slot-name files, so the save and
        // load faces in both modes show long names.
        ASSERT_TRUE(WriteSlotNames(SlotNamesPath(LocalSlotNamesFile), names, fault)) << fault;
        ASSERT_TRUE(WriteSlotNames(SlotNamesPath(InternetSlotNamesFile), names, fault)) << fault;
    }

    // processEvents runs first so that queued layout and show events are done before anything is
    // measured. The title is stored under "objectName [face]", which the test later splits at its
    // first space, and a second check with the same key replaces the first title.
    void Check(QWidget& window, const QString& face, const std::vector<MeantOverlap>& meant = {}) {
        QCoreApplication::processEvents();
        Layout.Check(window, face, meant);
        Titles[window.objectName() + " [" + face + "]"] = window.windowTitle();
    }

    // Shows a modal window through `open`, checks it while it is up and
    // closes it with `close`.
    void CheckModal(const QString& name, const QString& face, const std::function<void()>& open,
                    const std::function<void(QWidget&)>& close, const std::vector<MeantOverlap>& meant = {}) {
        // The flag stays false if no window named `name` ever comes up during open(), and the
        // expectation after the scope then reports that face as never shown.
        bool checked = false;
        {
            // The watch lives only inside this block, so it is gone before `checked` is read. Its
            // first callback checks the window and then closes it through `close`, which lets the
            // modal call made by open() return. The second callback only closes the window.
            const WhileModal watch(
                name,
                [&](QWidget& window) {
                    Check(window, face, meant);
                    checked = true;
                    close(window);
                },
                [](QWidget& window) { window.close(); });
            open();
        }
        EXPECT_TRUE(checked) << name.toStdString() << " [" << face.toStdString() << "] never showed";
    }

    // The query box as the program asks it, answered by its first button.
    void CheckQuery(const QString& face, const std::string& message, const std::string& yes, const std::string& no,
                    bool aside = false) {
        // The query is closed through Com_True, its first button; callers pass an empty `no` for
        // boxes that have one button.
        CheckModal(
            "Zarvan_Query", face, [&] { AskQuery(message, yes, no, aside); },
            [](QWidget& w) { Click(static_cast<Zarvan_Query&>(w).Com_True); });
    }

    // One face of the saved-game and surrender chooser, left by Cancel.
    void CheckSaveForm(const QString& face, std::int16_t mode) {
        // SaveFormMode is set just before the form is shown, so the form opens in the face under
        // test.
        CheckModal(
            "SaveForm", face,
            [&] {
                SaveFormMode = mode;
                ShowSaveForm(Window);
            },
            [](QWidget& w) { Click(static_cast<SaveForm&>(w).SaveLoadCancel); });
    }

    // Goes through countries 1 to CountryCount by trimmed name. The strict comparison keeps the
    // first of names with equal length, and the result is empty if CountryCount is below 1.
    static std::string LongestCountry() {
        std::string longest;
        for (int c = 1; c <= CountryCount; ++c)
            if (CountryInfos[c].Name.Trimmed().size() > longest.size()) longest = CountryInfos[c].Name.Trimmed();
        return longest;
    }

    // The army pointer's caption lies on its own shadow.
    const std::vector<MeantOverlap> WorldMapMeant{{"*", "LabelPoint", "LabelPoints"}};

    void CheckWorldMapBar(const QString& mode) {
        // Steps through every integer from ButtonsNoGame to ButtonsNetOtherTurn, so each state in
        // between gets its own face, named for example "local bar 3".
        for (int state = ButtonsNoGame; state <= ButtonsNetOtherTurn; ++state) {
            SetMainButtons(*Window, state);
            Check(*Window, mode + " bar " + QString::number(state), WorldMapMeant);
        }
    }

    void CheckNoGameWindows();
    void CheckNewGameDialog();
    void CheckInternetWindows();
    void CheckGameWindows();
    void CheckContinentWindow();

    // Layout gathers every measurement fault over the whole run. Titles maps "window [face]" keys
    // to window titles, in key order.
    WindowLayoutCheck Layout;
    std::map<QString, QString> Titles;
    // Set by the splash hook during SetUp and checked as soon as the test starts.
    bool SplashChecked = false;
    bool LoadingChecked = false;
};

// Runs with no game going: the main window, then each dialog reached from the menus, each closed
// through its own OK or Cancel button so nothing stays open for the next one.
void CaptionsFit::CheckNoGameWindows() {
    Check(*Window, "no game", WorldMapMeant);
    CheckModal("ConfigForm", "options", [&] { Window->Menus->MenuFileSetup->trigger(); },
               [](QWidget& w) { Click(static_cast<ConfigForm&>(w).ComOkay); });
    CheckModal("AAAForm", "about", [&] { Window->Menus->MenuHelpAbout->trigger(); },
               [](QWidget& w) { Click(static_cast<AAAForm&>(w).Command1); });
    CheckModal("InfoForm", "contact", [&] { Window->Menus->MenuHelpContact->trigger(); },
               [](QWidget& w) { Click(static_cast<InfoForm&>(w).Command1); });
    CheckModal(
        "TurnForm", "hall of fame",
        [&] {
            // TurnFormMode picks the hall-of-fame face before ShowTurnForm runs, and ComOkayWin
            // closes it.
            TurnFormMode = HallOfFameFace;
            ShowTurnForm(true, Window);
        },
        [](QWidget& w) { Click(static_cast<TurnForm&>(w).ComOkayWin); });
    CheckSaveForm("load local game", LoadLocalGameFace);
    // Both set-up file faces go through the same chooser, each keyed by its own face name so both
    // titles are recorded.
    for (const int mode : {SetupFileSave, SetupFileLoad}) {
        CheckModal(
            "OpenForm", mode == SetupFileSave ? "save set-up" : "load set-up",
            [&] { ShowSetupFileChooser(mode, {}, Window); },
            [](QWidget& w) { Click(static_cast<OpenForm&>(w).ComCancel); });
    }
    // ShowFrontForm can return null, and then the return face is skipped and not reported.
    if (FrontForm* front = ShowFrontForm()) {
        Check(*front, "return");
        front->close();
    }
    const std::string country = LongestCountry();
    const std::string general = kLongName;
    // The queries use the longest country and general names; `\r\n` forces line breaks, and the
    // ones passed `aside` true are shown in the other placement AskQuery offers.
    CheckQuery("question", "Abandon Current Game?", "Yes", "Cancel");
    CheckQuery("exit", "\r\n\r\nExit the game?", "Yes", "Cancel");
    CheckQuery("victory", "CONGRATULATIONS, Emperor " + general + "!", "Thanks", "");
    CheckQuery("thanks", "Thanks For Playing\r\nZarvania!", "Okay", "");
    CheckQuery("finish assigning", "Finish assigning to \r\n" + country + "\r\nfirst!", "Okay", "", true);
    CheckQuery("can't attack",
               "You can't attack from " + country +
                   ", it doesn't belong to you. The countries you've conquered are the same color as your Ideology.",
               "Okay", "", true);
    CheckQuery("skip transfers",
               "Skip Transfers are off in this game. You can only transfer armies to countries belonging to you that "
               "have borders with " +
                   country + ".",
               "Okay", "", true);
    CheckQuery("too few armies",
               "You don't have enough New Armies (99) to launch a Seaborne Invasion!  You need at least one more than " +
                   country + " has.",
               "Okay", "", true);
    CheckQuery("land-locked",
               "That country is land-locked!  " + country + " has no coastline to support a Seaborne Invasion.",
               "Okay", "", true);
    // Notice modes 2, 3 and 4, each built from the longest names. A null return skips that mode,
    // and each notice shown is closed before the next.
    for (const auto& [mode, text] :
         {std::pair{2, "General " + general + " Has Invaded " + country + " By Sea!"},
          std::pair{3, "General " + general + " Has Surrendered To General " + general + "..."},
          std::pair{4, "General " + general + " Has Invaded " + country + "..."}}) {
        if (NoticeForm* notice = ShowNotice(static_cast<std::int16_t>(mode), TextFromGame(text), 0)) {
            Check(*notice, "notice " + QString::number(mode));
            notice->close();
        }
    }
}

// The slot dialog opens from the main window's new-local-game button and stays open while each of
// its five choosers is opened on the eighth slot (index 7), checked, and cancelled. Both the flag
// and the base chooser close through ComBaseCancel. After that the dialog itself is cancelled, so
// no game starts.
void CaptionsFit::CheckNewGameDialog() {
    CheckModal("NewGameForm", "slots", [&] { Click(Window->ComNewLocalGame); },
               [this](QWidget& w) {
                   auto& form = static_cast<NewGameForm&>(w);
                   const auto chooser = [&](const QString& face, QWidget* item, QWidget* cancel) {
                       // The slot items are labels and images, so they are clicked with a raw
                       // mouse event.
                       QTest::mouseClick(item, Qt::LeftButton);
                       // A chooser opens over the slots and the options.
                       Check(form, face,
                             {{"*", "FrameChooseName", "*"}, {"*", "FrameChooseIdeal", "*"},
                              {"*", "FrameChooseBase", "*"}, {"*", "FrameChoosePhoto", "*"}});
                       Click(cancel);
                   };
                   chooser("name", form.LabelIndName[7], form.ComNameCancel);
                   chooser("ideology", form.ImageIdeal[7], form.ComIdealCancel);
                   chooser("flag", form.ImageFlag[7], form.ComBaseCancel);
                   chooser("base", form.LabelIndBase[7], form.ComBaseCancel);
                   chooser("photo", form.ImagePhoto[7], form.ComPhotoCancel);
                   Click(form.ComCancel);
               });
}

// The menu item switches internet mode on, which the assert checks; the same item is triggered
// again at the end to switch it off before the game windows run.
void CaptionsFit::CheckInternetWindows() {
    Window->Menus->MenuGameOrbalon->trigger();
    ASSERT_EQ(InternetMode, 1);
    // The status log and a bottom line together, as internet play shows them.
    SetStatusLabels("General " + std::string(kLongName) + "'s turn", "", "", "", "");
    Check(*Window, "internet", WorldMapMeant);
    CheckWorldMapBar("internet");
    // The bar goes back to its no-game state before the internet dialogs open, so they are shown
    // over the idle bar and not over the last state of the loop.
    SetMainButtons(*Window, ButtonsNoGame);
    for (const auto& [face, mode] : {std::pair{"host", HostGameFace}, std::pair{"choose host", ChooseHostFace},
                                     std::pair{"player set-up", PlayerSetupFace}}) {
        CheckModal(
            "OrbalGameForm", face,
            [&, mode = mode] {
                InternetDialogMode = mode;
                OrbalGameForm::ShowModal(Window);
            },
            [](QWidget& w) { Click(static_cast<OrbalGameForm&>(w).ComCancel); });
    }
    CheckModal("SetupForm", "club", [&] { Window->Menus->MenuInternetStatus->trigger(); },
               [](QWidget& w) { Click(static_cast<SetupForm&>(w).ComCancel); });
    // Each status face is set through StatusFormMode before the modeless form opens. After it is
    // closed, deferred deletions are flushed so the form is destroyed before the next face opens.
    for (const int face : {WelcomeFace, GeneralChooserFace, ObserverWelcomeFace}) {
        StatusFormMode = static_cast<std::int16_t>(face);
        if (StatusForm* form = StatusForm::ShowModeless(Window)) {
            Check(*form, "face " + QString::number(face));
            form->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The host's disconnect prompt and notice, with its own texts, through
    // the program's hook; the panel covers the window's own buttons.
    const std::string user = "Maximilianus";  // a user name's twelve characters
    // Two of the three texts share DisconnectNoticeFace, and so the "face N" key; the second
    // notice's title replaces the first in Titles.
    for (const auto& [face, text] :
         {std::pair{DisconnectPromptFace,
                    "General " + user +
                        " has been disconnected. If you'd like to continue the game using a computer player in "
                        "his/her place, click 'Use Computer'. If you'd like to wait for General " +
                        user + " to reconnect, press 'Wait' and wait for reconnection."},
          std::pair{DisconnectNoticeFace, "General " + user +
                                              " has been disconnected. A computer player will be inserted in "
                                              "his/her place, but he/she can reconnect at any time during gameplay."},
          std::pair{DisconnectNoticeFace, "General " + user +
                                              " has left the game. Having surrendered, his/her general is out of "
                                              "the game: no computer player will be inserted in his/her place, and "
                                              "nobody can take it back."}}) {
        // The prompt stays up beside the game (the host goes on meanwhile).
        const int prompt = Program->Links.Host.Hooks.ShowDisconnectPrompt(face, text);
        // The shown StatusForm is looked up among the top-level windows; if more than one is
        // visible, the last one found is used.
        StatusForm* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == "StatusForm") form = static_cast<StatusForm*>(w);
        EXPECT_NE(form, nullptr) << "StatusForm [face " << face << "] never showed";
        if (form) {
            Check(*form, "face " + QString::number(face), {{"*", "FrameGame", "*"}});
            // ComPost closes the panel, and the prompt is then unloaded through the id the hook
            // returned.
            Click(form->ComPost);
        }
        Program->Links.Host.Hooks.UnloadDisconnectPrompt(prompt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Mode 0 is recorded as the host face and mode 1 as the player face, and each gets both the
    // game client and host links.
    for (const int mode : {0, 1}) {
        ControlPanelMode = static_cast<std::int16_t>(mode);
        if (RestrictForm* form = RestrictForm::ShowModeless({&Program->Links.GameClient, &Program->Links.Host}, Window)) {
            Check(*form, mode == 0 ? "host" : "player");
            form->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::processEvents();
    ShowRoomForm();
    // The room windows are checked only if they loaded and are visible, and they are hidden rather
    // than closed.
    if (RoomForm* room = LoadedRoomForm(); room && room->isVisible()) {
        Check(*room, "hot line");
        room->hide();
    }
    ShowHQRoomForm();
    if (HQRoomForm* hq = LoadedHQRoomForm(); hq && hq->isVisible()) {
        Check(*hq, "headquarters");
        hq->hide();
    }
    for (const int mode : {SetupFileSave, SetupFileLoad}) {
        CheckModal(
            "OpenForm", mode == SetupFileSave ? "save orbalon set-up" : "load orbalon set-up",
            [&] { ShowSetupFileChooser(mode, {}, Window); },
            [](QWidget& w) { Click(static_cast<OpenForm&>(w).ComCancel); });
    }
    CheckModal("NewGameForm", "orbalon", [&] { NewGameForm::ShowModal(Window); },
               [](QWidget& w) { Click(static_cast<NewGameForm&>(w).ComCancel); });
    CheckSaveForm("save orbalon game", SaveInternetGameFace);
    CheckSaveForm("load orbalon game", LoadInternetGameFace);
    // Internet mode is switched off again and asserted to be 0, so the game windows that follow
    // run in local mode.
    Window->Menus->MenuGameOrbalon->trigger();
    ASSERT_EQ(InternetMode, 0);
}

// Starts a local game by accepting the slot dialog with OK, so the game uses the saved set-up of
// eight long-named generals. It then walks through the turn panel, the bars, the save and
// surrender faces, the continent window and the victory scene.
void CaptionsFit::CheckGameWindows() {
    {
        const WhileModal newGame(
            "NewGameForm", [](QWidget& w) { Click(static_cast<NewGameForm&>(w).ComOkay); },
            [](QWidget& w) { w.close(); });
        Click(Window->ComNewLocalGame);
    }
    ASSERT_EQ(GameRunning, -1);
    ASSERT_TRUE(Window->ComLocalTurn->isVisibleTo(Window));
    Check(*Window, "local turn panel", WorldMapMeant);
    // Clicking the local-turn panel starts the human turn that the faces after it show.
    Click(Window->ComLocalTurn);
    Check(*Window, "human turn", WorldMapMeant);
    CheckWorldMapBar("local");
    // The bar is set back to the local-turn state after the loop, so the save and surrender forms
    // open over a playing turn.
    SetMainButtons(*Window, ButtonsLocalTurn);
    CheckSaveForm("save local game", SaveLocalGameFace);
    CheckSaveForm("surrender", SurrenderFace);
    // With AllowSurrenders set to 0, the same surrender form is checked a second time, under its
    // own face name.
    AllowSurrenders = 0;
    CheckSaveForm("surrender to all", SurrenderFace);
    CheckContinentWindow();
    // Winner is set before the won face opens.
    Winner = 1;
    CheckModal(
        "TurnForm", "winner",
        [&] {
            TurnFormMode = GameWonFace;
            ShowTurnForm(true, Window);
        },
        [this](QWidget& w) {
            // Every caption of the scene, then the hall of fame with him in it.
            auto& form = static_cast<TurnForm&>(w);
            // The timer is stopped so the scene moves only through direct Timer1Timer calls. Each
            // call is followed by another stop in case the handler restarts the timer. The loop
            // ends once ComOkayWin is shown, or after 12 ticks.
            form.Timer1->stop();
            for (int tick = 0; tick < 12 && form.ComOkayWin->isHidden(); ++tick) {
                form.Timer1Timer();
                form.Timer1->stop();
                Check(form, "winner scene " + QString::number(tick + 1));
            }
            Click(form.ComOkayWin);
            Check(form, "hall of fame entered");
            // The first click leads to the hall of fame; a second click is made only if the form
            // is still up.
            if (form.isVisible()) Click(form.ComOkayWin);
        });
}

// Opens the continent window from the army pointer, checks its title against its continent label,
// then selects the first country of the current player shown on that continent. Country buttons
// are numbered from 1, relative to ShownContinentFirst; for example, country 12 with first 10 is
// button 3.
void CaptionsFit::CheckContinentWindow() {
    ASSERT_TRUE(Window->LabelPoint->isVisibleTo(Window));
    Click(Window->LabelPoint);
    CountMap* map = LoadedCountMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isVisible());
    Check(*map, "opened");
    EXPECT_EQ(map->windowTitle(), "Zarvania - " + map->LabelContName->text());
    const int first = ShownContinentFirst;
    int own = 0;
    int foreignRow = -1;
    // The loop ends at the first owned country; the assert stops the test if the continent shows
    // none.
    for (int c = first; c < first + ShownContinentCountries && own == 0; ++c)
        if (Countries[c].Owner == CurrentPlayer) own = c;
    ASSERT_GT(own, 0);
    Click(map->CountryButton(own - first + 1));
    Check(*map, "source chosen");
    // Goes through rows 0 to AttackableCount inclusive and keeps the first row whose country
    // belongs to someone else.
    for (int k = 0; k <= AttackableCount && foreignRow < 0; ++k)
        if (Countries[AttackableList[static_cast<std::size_t>(k)]].Owner != CurrentPlayer) foreignRow = k;
    if (foreignRow >= 0) {
        // The source gets 23 armies before it is selected again and the foreign row is picked, so
        // the attack offer is made with those armies.
        Countries[own].Armies = 23;
        Click(map->CountryButton(own - first + 1));
        Click(map->Box_Attackables(foreignRow));
        Check(*map, "attack offered");
        Click(map->Command9);
    }
    Click(map->CountryButton(own - first + 1));
    // The assign face is checked only when its button is shown.
    if (!map->Com_Assign->isHidden()) {
        Click(map->Com_Assign);
        Check(*map, "assign");
        Click(map->CoM_Transfer_Done);
    }
    // The hover panel of a country, as the rest delay shows it while the
    // pointer rests.
    InstallCursorPosition([] { return QPoint(300, 300); });
    QLabel* button = map->CountryButton(own - first + 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 6), button->mapToGlobal(QPointF(7, 6)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &move);
    map->Timer1_Timer();
    InstallCursorPosition({});
    EXPECT_TRUE(map->FrameIndIntel->isVisible());
    Check(*map, "hover panel");
    // Command1 is clicked once for the army-numbers face and once more to go back before the map
    // is left.
    Click(map->Command1);
    Check(*map, "army numbers");
    Click(map->Command1);
    Click(map->Com_To_World_Map);
}

// The splash flags were set during SetUp, so they are checked first. The phases must run in this
// order: the internet phase switches the mode back off, and the game phase starts a game that the
// earlier phases assume is not running.
TEST_F(CaptionsFit, EveryWindowAndFaceShowsItsCaptionsWholeAndUncovered) {
    EXPECT_TRUE(SplashChecked);
    EXPECT_TRUE(LoadingChecked);
    Program->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    CheckNoGameWindows();
    CheckNewGameDialog();
    CheckInternetWindows();
    CheckGameWindows();
    EXPECT_TRUE(Layout.Faults.isEmpty()) << Layout.Faults.join("\n").toStdString();

    // Each window's title names what it is, face by face.
    const std::map<QString, QString> windows{
        {"AAAForm", "About Zarvania"},   {"ConfigForm", "Game Options"},   {"ContMap", "Zarvania - World Map"},
        {"FrontForm", "Return To Zarvania"}, {"HQRoomForm", "Headquarters"}, {"InfoForm", "Contact Information"},
        {"InitialForm", "Zarvania"},     {"NewGameForm", "New Game"},      {"NoticeForm", "Flash!"},
        {"RoomForm", "Hot Line"},        {"SetupForm", "Orbalon Club Setup"}, {"TurnForm", "Victory"},
        {"Zarvan_Query", "Zarvania"}};
    // Exact face titles take priority over the per-window title; for example "ConfigForm
    // [options]" has no exact entry and falls back to "Game Options".
    const std::map<QString, QString> faces{
        {"OpenForm [save set-up]", "Save A New Game Setup"},
        {"OpenForm [load set-up]", "Load A Saved Game Setup"},
        {"OpenForm [save orbalon set-up]", "Save A Orbalon Game Setup"},
        {"OpenForm [load orbalon set-up]", "Load A Orbalon Game Setup"},
        {"OrbalGameForm [host]", "Host A Orbalon"},
        {"OrbalGameForm [choose host]", "Connect To Orbalon Host"},
        {"OrbalGameForm [player set-up]", "Orbalon Player Setup"},
        {"RestrictForm [host]", "Host Control Panel"},
        {"RestrictForm [player]", "Player Game Panel"},
        {"SaveForm [save local game]", "Save A Local Game"},
        {"SaveForm [load local game]", "Load A Game"},
        {"SaveForm [surrender]", "Surrender!"},
        {"SaveForm [surrender to all]", "Surrender!"},
        {"SaveForm [save orbalon game]", "Save A Orbalon Game"},
        {"SaveForm [load orbalon game]", "Load A Orbalon Game"},
        {"StatusForm [face 0]", "Welcome To The Game"},
        {"StatusForm [face 1]", "Choose Your General"},
        {"StatusForm [face 2]", "A Player Has Been Disconnected"},
        {"StatusForm [face 3]", "A Player Has Been Disconnected"},
        {"StatusForm [face 4]", "Welcome, Observer"},
        {"TurnForm [hall of fame]", "Emperors Of Note"},
        {"TurnForm [hall of fame entered]", "Emperors Of Note"}};
    for (const auto& [face, title] : Titles) {
        // The window name is the text before the first space, so "OpenForm [save set-up]" gives
        // "OpenForm".
        const QString window = face.left(face.indexOf(' '));
        if (window == "CountMap") continue;  // named after its continent, checked above
        const auto exact = faces.find(face);
        const auto general = windows.find(window);
        // Every recorded face must have an expected title, either its own or its window's;
        // otherwise the test stops and names the face.
        ASSERT_TRUE(exact != faces.end() || general != windows.end()) << face.toStdString();
        EXPECT_EQ(title, exact != faces.end() ? exact->second : general->second) << face.toStdString();
    }
}

}  // namespace
