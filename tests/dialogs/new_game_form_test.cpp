/*
 * Drives NewGameForm through clicks on its widgets, then checks what it shows, the set-up it
 * holds, the game globals it sets and the preferences file it writes. The NewGameDialog fixture
 * builds on GameFixture. It installs a ScriptedModalDriver that records message boxes and a
 * RecordingLinkOpener that records opened pages, and before each test it resets the globals the
 * form reads. Tests open the form with Open, act through Click and EnterName, and read files with
 * Preferences. TearDown destroys the form before it removes the hooks and the file chooser.
 */
#include "dialogs/new_game_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "dialogs/game_setup_edits.h"
#include "dialogs/start_game.h"
#include "platform/colour_value.h"
#include "platform/push_button.h"
#include "rules/internet_state.h"
#include "rules/game_fixture.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/shell_open.h"

namespace {

namespace fs = std::filesystem;

class NewGameDialog : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Every test starts with no game running, tool tips on, the form never activated and the
        // internet player dialog closed, because the form reads these globals.
        InstallModalDriver(&Modal);
        InstallLinkOpener(&Links);
        GameRunning = 0;
        ToolTipsOn = -1;
        ActivatedOnce = 0;
        InternetDialogMode = 0;
    }
    void TearDown() override {
        // The form goes first, while the hooks it may call as it unloads are still installed.
        Form.reset();
        InstallModalDriver(nullptr);
        InstallLinkOpener(nullptr);
        SetLocalPassHook({});
        // The choosers set in tests capture their locals by reference, so one left installed would
        // run on dead data in a later test.
        NewGameForm::SetSetupFileChooser({});
        // Some tests switch to internet play, and the next test must start in local play.
        InternetMode = 0;
        GameRunning = 0;
        GameFixture::TearDown();
    }

    NewGameForm& Open() {
        Form = std::make_unique<NewGameForm>();
        Form->show();
        // Clicks reach only a window that is exposed, so Open waits for that before returning.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }
    void Reopen() {
        // Destroying the old form first means the new one loads whatever preferences the old one
        // wrote.
        Form.reset();
        Open();
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    std::string Preferences(bool internet = false) const {
        // Reading in binary keeps each CR; a file that cannot be opened yields empty text.
        std::ifstream in(PreferencesFilePath(internet), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Opens the name chooser of slot k, types `name` over the text and presses Okay.
    void EnterName(int k, const QString& name) {
        // Clicking a name label opens the name chooser; if it does not show, the ASSERT ends only
        // this helper and the test goes on with the failure recorded.
        Click(Form->LabelIndName[k]);
        ASSERT_TRUE(Form->FrameChooseName->isVisible());
        Form->TextPlayerName->setText(name);
        Click(Form->ComNameOkay);
    }

    ScriptedModalDriver Modal;
    RecordingLinkOpener Links;
    std::unique_ptr<NewGameForm> Form;
};

// Visibility is judged relative to the top-level window, as the widget would show once that window
// is shown.
bool Visible(QWidget* widget) { return widget->isVisibleTo(widget->window()); }

}  // namespace

TEST_F(NewGameDialog, FirstOpeningCreatesTheEmptyPreferencesFileAndShowsTheDefaults) {
    NewGameForm& form = Open();
    ASSERT_TRUE(fs::exists(PreferencesFilePath(false)));
    EXPECT_EQ(fs::file_size(PreferencesFilePath(false)), 0u);
    // Only slots 1 and 2 start ticked, and only ticked slots show a photo and base; slot 1 is the
    // only Human.
    for (int k = 0; k < SetupSlots; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(form.CheckPlayer[k]->Value(), k < 2 ? 1 : 0);
        EXPECT_EQ(Visible(form.ImagePhoto[k]), k < 2);
        EXPECT_EQ(Visible(form.LabelBase[k]), k < 2);
        // DefaultGeneralNames is indexed from 1, hence k + 1.
        EXPECT_EQ(form.LabelIndName[k]->text().toStdString(), DefaultGeneralNames[k + 1]);
        EXPECT_EQ(form.LabelIndType[k]->text(), k == 0 ? "Human" : "Computer");
        EXPECT_EQ(form.LabelIndBase[k]->text(), "~ Random Country ~");
    }
    EXPECT_EQ(form.OptionDifficultyNormal->Value(), -1);
    EXPECT_EQ(form.OptionRevsOn->Value(), -1);
    EXPECT_EQ(form.OptionGameModeOn->Value(), -1);
    EXPECT_EQ(form.OptionAllNeutral->Value(), -1);
    EXPECT_EQ(form.CheckAirSea->Value(), 0);
    EXPECT_EQ(form.CheckSurrenders->Value(), 1);
    EXPECT_EQ(form.CheckLongTransfers->Value(), 1);
    EXPECT_EQ(Difficulty, 1);
    EXPECT_EQ(form.ComboIdeal->count(), 8);
    // 206 entries: the random-country caption plus 205 countries.
    EXPECT_EQ(form.ComboBase->count(), 206);
    EXPECT_EQ(form.ComboBase->itemText(0), "~ Random Country ~");
    EXPECT_EQ(form.ComOkay->Caption(), "&Start Game");
    EXPECT_EQ(Sound.Waves, std::vector<int>{103});
    EXPECT_FALSE(Visible(form.ImageChoosePhoto[8])) << "only the first row of photos is offered";

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Activation sets ActivatedOnce to 1, and destroying the form in local play sets it back to 0.
    EXPECT_EQ(ActivatedOnce, 1);
    Form.reset();
    EXPECT_EQ(ActivatedOnce, 0) << "unloading in local play clears it";
}

TEST_F(NewGameDialog, StartGameRemembersTheSetUpAndReopeningShowsIt) {
    NewGameForm& form = Open();
    Click(form.CheckPlayer[2]);
    Click(form.LabelIndType[1]);
    Click(form.OptionDifficultyExpert);
    Click(form.OptionRevsOff);
    Click(form.CheckAirSea);
    // The box stops where a general's name ends.
    EnterName(2, "A general with a name of 36 letters");
    // Only the first 18 characters reach the label.
    EXPECT_EQ(form.LabelIndName[2]->text(), "A general with a n");
    const GameSetup chosen = form.Setup();
    EXPECT_EQ(chosen.Slots[1].Type, "Human");
    EXPECT_EQ(chosen.Difficulty, 2);
    EXPECT_EQ(Difficulty, 2) << "options take effect as they are chosen";

    Click(form.ComOkay);
    EXPECT_EQ(form.Result(), NewGameForm::Outcome::Started);
    EXPECT_FALSE(form.isVisible());
    const std::string file = Preferences();
    EXPECT_EQ(file, FormatGameSetup(chosen));
    // One line feed per line, so the file has exactly 73 lines.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 73);
    std::string lastTen;
    for (int n = 0; n < 11; ++n) lastTen += "\r\n";
    EXPECT_EQ(file.substr(file.size() - lastTen.size()), lastTen) << "the last ten lines are empty";
    EXPECT_NE(file[file.size() - lastTen.size() - 1], '\n');
    // Players are counted from 1, so slot 3, index 2, becomes Players[3].
    EXPECT_EQ(Players[3].Name.Text(), "A general with a n");
    EXPECT_EQ(AllowAirSea, -1);

    Reopen();
    EXPECT_EQ(Form->Setup(), chosen);
    EXPECT_EQ(Form->OptionDifficultyExpert->Value(), -1);
    EXPECT_EQ(Form->OptionRevsOff->Value(), -1);
    EXPECT_EQ(Form->CheckAirSea->Value(), 1);
    EXPECT_EQ(Form->CheckPlayer[2]->Value(), 1);
    EXPECT_EQ(Form->LabelIndName[2]->text(), "A general with a n");
}

TEST_F(NewGameDialog, ChoosingAnotherSlotsIdeologySwapsThem) {
    NewGameForm& form = Open();
    Click(form.ImageIdeal[2]);
    ASSERT_TRUE(form.FrameChooseIdeal->isVisible());
    EXPECT_EQ(form.ComboIdeal->currentIndex(), 2);
    // Slot 3 holds ideology 2 and picks 5, which slot 6 holds, so the two slots swap rather than
    // share it.
    form.ComboIdeal->setCurrentIndex(5);
    // Colours are looked up one past the ideology index, so index 5 shows IdeologyColours[6].
    EXPECT_EQ(form.LabelExplain->palette().color(QPalette::Window), ColourToQt(IdeologyColours[6]));
    Click(form.ComIdealOkay);
    EXPECT_FALSE(form.FrameChooseIdeal->isVisible());
    EXPECT_EQ(form.Setup().Slots[2].Ideology, 5);
    EXPECT_EQ(form.Setup().Slots[5].Ideology, 2);
    // Slot 6 now holds index 2 and so shows IdeologyColours[3].
    EXPECT_EQ(form.ImageIdeal[5]->palette().color(QPalette::Window), ColourToQt(IdeologyColours[3]));

    Click(form.ImageIdeal[0]);
    form.ComboIdeal->setCurrentIndex(4);
    Click(form.ComIdealCancel);
    EXPECT_EQ(form.Setup().Slots[0].Ideology, 0) << "Cancel changes nothing";
}

TEST_F(NewGameDialog, FlagAndBaseChoosersShareOneList) {
    NewGameForm& form = Open();
    Click(form.ImageIdeal[0]);
    form.ComboIdeal->setCurrentIndex(4);
    Click(form.ComIdealOkay);  // slot 1 now has ideology index 4, its flag still 205

    Click(form.ImageFlag[0]);
    ASSERT_TRUE(form.FrameChooseBase->isVisible());
    EXPECT_EQ(form.LabelAux[2]->text(), "Select Country Whose Flag To Use:");
    EXPECT_EQ(form.ComboBase->itemText(0), "~ Use Ideology Flag ~");
    EXPECT_EQ(form.ComboBase->currentIndex(), 0);
    Click(form.ComBaseOkay);
    // Entry 0 gives flag 209 for ideology index 4, as the test expects.
    EXPECT_EQ(form.Setup().Slots[0].Flag, 209);

    Click(form.ImageFlag[0]);
    form.ComboBase->setCurrentIndex(form.ComboBase->findText("Country 59"));
    Click(form.ComBaseOkay);
    // Country 59 is stored as flag 58, one below the number in its caption.
    EXPECT_EQ(form.Setup().Slots[0].Flag, 58);
    Click(form.ImageFlag[0]);
    EXPECT_EQ(form.ComboBase->currentText(), "Country 59") << "the slot's own flag is selected";
    Click(form.ComBaseCancel);

    // The same ComboBase serves the base chooser with a different heading and first entry; its
    // count stays 206, so switching replaces entry 0 rather than adding one.
    Click(form.LabelIndBase[0]);
    EXPECT_EQ(form.LabelAux[2]->text(), "Select Base Country:");
    EXPECT_EQ(form.ComboBase->itemText(0), "~ Random Country ~");
    EXPECT_EQ(form.ComboBase->currentIndex(), 0) << "a random base selects entry 0";
    form.ComboBase->setCurrentIndex(form.ComboBase->findText("Country 7"));
    Click(form.ComBaseOkay);
    EXPECT_EQ(form.LabelIndBase[0]->text(), "Country 7");
    EXPECT_EQ(form.Setup().Slots[0].Flag, 58) << "the base leaves the flag";
    EXPECT_EQ(form.ComboBase->count(), 206);
}

TEST_F(NewGameDialog, PhotosInUseAreRefusedWithABeepAndAMessage) {
    NewGameForm& form = Open();
    Click(form.ImagePhoto[0]);
    ASSERT_TRUE(form.FrameChoosePhoto->isVisible());
    Click(form.ImageChoosePhoto[0]);  // his own photo
    Click(form.ImageChoosePhoto[1]);  // slot 2's photo
    // Both refusals beep and show the same message.
    EXPECT_EQ(form.BeepCount(), 2);
    ASSERT_EQ(Modal.Messages.size(), 2u);
    EXPECT_EQ(Modal.Messages[0].Text, "That photo is already in use!");
    Click(form.ImageChoosePhoto[5]);
    // The highlight frame sits two pixels up and to the left of the chosen photo.
    EXPECT_EQ(form.ShapePhotoLite->pos(), form.ImageChoosePhoto[5]->pos() - QPoint(2, 2));
    Click(form.ComPhotoOkay);
    EXPECT_EQ(form.Setup().Slots[0].Photo, 5);

    Click(form.ImagePhoto[1]);
    // A double click takes the photo and closes the chooser without Okay.
    QTest::mouseDClick(form.ImageChoosePhoto[6], Qt::LeftButton);
    EXPECT_FALSE(form.FrameChoosePhoto->isVisible());
    EXPECT_EQ(form.Setup().Slots[1].Photo, 6);
    EXPECT_EQ(Modal.Messages.size(), 2u) << "a double click takes the photo once";
}

TEST_F(NewGameDialog, TickingMovesAPhotoPastTheOnesInUse) {
    NewGameForm& form = Open();
    Click(form.ImagePhoto[1]);
    Click(form.ImageChoosePhoto[3]);
    Click(form.ComPhotoOkay);  // slot 2 holds 3, slot 1 holds 0; slot 4's own photo is 3
    Click(form.CheckPlayer[2]);  // slot 3 (photo 2) is free
    Click(form.ImagePhoto[2]);
    Click(form.ImageChoosePhoto[4]);
    Click(form.ComPhotoOkay);  // slot 3 now holds 4
    // Ticking slot 4 would bring back its own photo 3; photos 3 and 4 are in use, so it moves on
    // to the next free one.
    Click(form.CheckPlayer[3]);
    EXPECT_EQ(form.Setup().Slots[3].Photo, 5) << "3 and 4 are taken";
    EXPECT_TRUE(Visible(form.ImagePhoto[3]));
    // Unticking hides the slot's photo and base again.
    Click(form.CheckPlayer[3]);
    EXPECT_FALSE(Visible(form.ImagePhoto[3]));
    EXPECT_FALSE(Visible(form.LabelIndBase[3]));
}

TEST_F(NewGameDialog, NamesAreCheckedWhenTheNameChooserCloses) {
    NewGameForm& form = Open();
    Click(form.LabelIndName[1]);
    EXPECT_EQ(form.TextPlayerName->text(), "'Revu' Diraziv");
    EXPECT_EQ(form.TextPlayerName->selectedText(), "'Revu' Diraziv") << "typing replaces the name";
    Click(form.ComNameCancel);

    // " ab " is refused with a beep; the old name stays and the chooser still closes.
    EnterName(1, " ab ");
    EXPECT_EQ(form.BeepCount(), 1);
    EXPECT_EQ(form.LabelIndName[1]->text(), "'Revu' Diraziv");
    EXPECT_FALSE(form.FrameChooseName->isVisible());
    // Spaces around a name are trimmed away.
    EnterName(1, "   Napoleon   ");
    EXPECT_EQ(form.LabelIndName[1]->text(), "Napoleon");
    // A name of only spaces also keeps the old name, but without a beep, since the count stays 1.
    EnterName(1, "   ");
    EXPECT_EQ(form.LabelIndName[1]->text(), "'Revu' Diraziv");
    EXPECT_EQ(form.BeepCount(), 1);
}

TEST_F(NewGameDialog, TypesToggleButNeverSlotOneNorInInternetPlay) {
    NewGameForm& form = Open();
    // Slot 1 stays Human, while the other slots toggle between Human and Computer.
    Click(form.LabelIndType[0]);
    EXPECT_EQ(form.LabelIndType[0]->text(), "Human");
    Click(form.LabelIndType[1]);
    EXPECT_EQ(form.LabelIndType[1]->text(), "Human");
    Click(form.LabelIndType[1]);
    EXPECT_EQ(form.LabelIndType[1]->text(), "Computer");

    Form.reset();
    // In internet play the form uses the internet preferences file, and every slot is an
    // OrbalPlayer that clicks cannot change.
    InternetMode = 1;
    NewGameForm& online = Open();
    ASSERT_TRUE(fs::exists(PreferencesFilePath(true)));
    for (int k = 0; k < SetupSlots; ++k) {
        EXPECT_EQ(online.LabelIndType[k]->text(), "OrbalPlayer");
        Click(online.LabelIndType[k]);
        EXPECT_EQ(online.LabelIndType[k]->text(), "OrbalPlayer");
    }
    // Two moves make the hover that would show a hint, and a fixed type gets none.
    QTest::mouseMove(online.LabelIndType[1]);
    QTest::mouseMove(online.LabelIndType[1], QPoint(3, 3));
    EXPECT_EQ(online.LabelIndType[1]->toolTip(), "");
}

// A hand-edited internet set-up (preferences or ".orb" file) holding
// "Human" and "Computer" types still makes every general a person's.
TEST_F(NewGameDialog, AnInternetSetUpFileCannotMakeComputerGenerals) {
    GameSetup edited = DefaultGameSetup(false);
    edited.Slots[2].Ticked = true;
    edited.Slots[2].Type = TypeComputer;
    std::string fault;
    // The settings folder is made here so the internet preferences exist before the form first
    // opens.
    fs::create_directories(Folder.Path() / "qzdfiles");
    ASSERT_TRUE(SaveGameSetupFile(PreferencesFilePath(true), edited, fault)) << fault;
    const std::string orb = (Folder.Path() / "war.orb").string();
    edited.Slots[3].Ticked = true;
    edited.Slots[3].Type = TypeComputer;
    ASSERT_TRUE(SaveGameSetupFile(orb, edited, fault)) << fault;
    // The chooser loads the .orb file directly, in place of a file dialog.
    NewGameForm::SetSetupFileChooser([&](NewGameForm& form) { form.LoadSetupFile(orb); });

    InternetMode = 1;
    NewGameForm& form = Open();
    ASSERT_TRUE(form.Setup().Slots[2].Ticked) << "the preferences were read";
    for (int k = 0; k < SetupSlots; ++k) EXPECT_EQ(form.LabelIndType[k]->text(), "OrbalPlayer") << k;
    Click(form.ComLoad);
    ASSERT_TRUE(form.Setup().Slots[3].Ticked) << "the set-up file was read";
    for (int k = 0; k < SetupSlots; ++k) {
        EXPECT_EQ(form.LabelIndType[k]->text(), "OrbalPlayer") << k;
        EXPECT_EQ(form.Setup().Slots[static_cast<std::size_t>(k)].Type, TypeOrbalPlayer) << k;
    }
    Click(form.ComOkay);
    ASSERT_EQ(form.Result(), NewGameForm::Outcome::Started);
    // Slots 1 to 4 are ticked, two by default and one from each file, and every one of those
    // players has kind "h".
    for (int g = 1; g <= 4; ++g) EXPECT_EQ(Players[g].Kind.Trimmed(), "h") << g;
}

TEST_F(NewGameDialog, HintsFollowTheToolTipOption) {
    NewGameForm& form = Open();
    // Two moves inside the flag make the hover that shows its hint while ToolTipsOn is -1.
    QTest::mouseMove(form.ImageFlag[0], QPoint(2, 2));
    QTest::mouseMove(form.ImageFlag[0], QPoint(3, 3));
    EXPECT_EQ(form.ImageFlag[0]->toolTip(), "Click to change Flag");
    QTest::mouseMove(form.LabelIndType[1], QPoint(3, 3));
    EXPECT_FALSE(form.LabelIndType[1]->toolTip().isEmpty());
    QTest::mouseMove(form.LabelIndType[0], QPoint(3, 3));
    EXPECT_EQ(form.LabelIndType[0]->toolTip(), "") << "slot 1's type never changes";
    // With ToolTipsOn at 0, the same hover gives no hint.
    ToolTipsOn = 0;
    QTest::mouseMove(form.ImageFlag[0], QPoint(4, 4));
    EXPECT_EQ(form.ImageFlag[0]->toolTip(), "");
}

TEST_F(NewGameDialog, RealWorldSimulationRefusesAllConqueredSilently) {
    NewGameForm& form = Open();
    Click(form.OptionAllConquered);
    EXPECT_EQ(AllConquered, -1);
    // Choosing Real World Simulation moves All Conquered back to All Neutral.
    Click(form.OptionGameModeOff);
    EXPECT_EQ(RealWorldMode, -1);
    EXPECT_EQ(form.OptionAllNeutral->Value(), -1);
    EXPECT_EQ(AllConquered, 0);
    // While Real World Simulation is on, clicks on All Conquered are ignored without a message or
    // beep.
    Click(form.OptionAllConquered);
    EXPECT_EQ(form.OptionAllNeutral->Value(), -1);
    EXPECT_EQ(form.OptionAllConquered->Value(), 0);
    EXPECT_EQ(AllConquered, 0);
    EXPECT_TRUE(Modal.Messages.empty());
    EXPECT_EQ(form.BeepCount(), 0);
}

TEST_F(NewGameDialog, ResetAllLeavesTheFirstTwoTicksAndTheOptions) {
    NewGameForm& form = Open();
    // Ticks slots 3 to 5 and changes a name, a type and the options, so Reset has something to
    // undo.
    for (int k = 2; k < 5; ++k) Click(form.CheckPlayer[k]);
    EnterName(0, "Changed Name");
    Click(form.LabelIndType[3]);
    Click(form.OptionDifficultyExpert);
    Click(form.CheckAirSea);
    Click(form.ImageIdeal[0]);  // an open chooser stays open
    // Reset returns the slots to their defaults but keeps the chosen difficulty and air/sea, and
    // leaves the open ideology chooser shown.
    Click(form.ComReset);
    GameSetup expected = DefaultGameSetup(false);
    expected.Difficulty = 2;
    expected.AllowAirSea = true;
    EXPECT_EQ(form.Setup(), expected);
    for (int k = 2; k < 5; ++k) EXPECT_FALSE(Visible(form.ImageFlag[k]));
    EXPECT_EQ(form.LabelIndName[0]->text(), "Player 1");
    EXPECT_EQ(form.OptionDifficultyExpert->Value(), -1);
    EXPECT_TRUE(form.FrameChooseIdeal->isVisible());
}

TEST_F(NewGameDialog, BadSetUpsAreRefusedAndTheDialogStaysOpen) {
    NewGameForm& form = Open();
    // Countries is copied so the test can show that a refused start deals nothing.
    const auto countries = Countries;
    // Unticking slot 2 leaves one player, and then unticking slot 1 leaves none; both starts are
    // refused.
    Click(form.CheckPlayer[1]);  // one ticked slot
    Click(form.ComOkay);
    Click(form.CheckPlayer[0]);  // none
    Click(form.ComOkay);
    Click(form.CheckPlayer[0]);
    Click(form.CheckPlayer[1]);
    // Both slots are then given Country 12 as base, which is the third refusal.
    for (int k : {0, 1}) {
        Click(form.LabelIndBase[k]);
        form.ComboBase->setCurrentIndex(form.ComboBase->findText("Country 12"));
        Click(form.ComBaseOkay);
    }
    Click(form.ComOkay);
    ASSERT_EQ(Modal.Messages.size(), 3u);
    EXPECT_NE(Modal.Messages[0].Text.find("Only one player"), std::string::npos);
    EXPECT_NE(Modal.Messages[1].Text.find("No player"), std::string::npos);
    EXPECT_NE(Modal.Messages[2].Text.find("Player 1 and Player 2 both start from Country 12"), std::string::npos);
    EXPECT_EQ(form.Result(), NewGameForm::Outcome::Open);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Countries, countries) << "nothing was dealt";
    // No refused start writes the preferences file, which stays as empty as opening left it.
    EXPECT_EQ(fs::file_size(PreferencesFilePath(false)), 0u);
}

TEST_F(NewGameDialog, CancelLeavesTheWorldEmptyAndWritesNothing) {
    // An owner and colour set before opening show that the form clears the world.
    Countries[5].Owner = 2;
    Countries[5].Colour = 12345;
    NewGameForm& form = Open();
    Click(form.CheckPlayer[4]);
    Click(form.ComCancel);
    EXPECT_EQ(form.Result(), NewGameForm::Outcome::Cancelled);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(Countries[5].Owner, 0);
    EXPECT_EQ(Countries[5].Colour, NeutralColour);
    EXPECT_EQ(fs::file_size(PreferencesFilePath(false)), 0u);
    EXPECT_EQ(InternetDialogMode, 0);

    Form.reset();
    InternetMode = 1;
    // With the internet player dialog marked open, cancelling sets its mode back to 0.
    InternetDialogMode = 1;
    Click(Open().ComCancel);
    EXPECT_EQ(InternetDialogMode, 0) << "the internet player dialog learns of the cancel";
}

TEST_F(NewGameDialog, HelpOpensItsPageWithTheReturnButton) {
    Click(Open().Com_Help);
    ASSERT_EQ(Links.Requests.size(), 1u);
    // The page path is built from AppPath and wrapped in quotes.
    EXPECT_EQ(Links.Requests[0].FileOrAddress, "\"" + AppPath + "/help/help12.htm\"");
    EXPECT_TRUE(Links.Requests[0].ShowFront);
}

TEST_F(NewGameDialog, SetUpFilesSaveAndLoadThroughTheChooser) {
    const std::string path = (Folder.Path() / "war.qzd").string();
    std::vector<std::int16_t> modes;
    // Stands in for the file dialog: SetupFileMode 0 saves to path and any other value loads from
    // it, while modes records the order.
    NewGameForm::SetSetupFileChooser([&](NewGameForm& form) {
        modes.push_back(SetupFileMode);
        std::string fault;
        if (SetupFileMode == 0)
            EXPECT_TRUE(form.SaveSetupFile(path, fault)) << fault;
        else
            form.LoadSetupFile(path);
    });
    NewGameForm& form = Open();
    Click(form.CheckPlayer[6]);
    Click(form.OptionRevsShow);
    const GameSetup saved = form.Setup();
    Click(form.ComSave);
    // Reset and another revolution option change the form between save and load, so the load must
    // bring both back.
    Click(form.ComReset);
    Click(form.OptionRevsOn);
    Click(form.ComLoad);
    EXPECT_EQ(modes, (std::vector<std::int16_t>{0, 1}));
    EXPECT_EQ(form.Setup(), saved);
    EXPECT_EQ(form.OptionRevsShow->Value(), -1);
    EXPECT_EQ(RevolutionMode, 1);
    EXPECT_TRUE(Visible(form.ImagePhoto[6]));
    EXPECT_EQ(form.ComboIdeal->count(), 8) << "loading adds no entries";
    EXPECT_EQ(form.ComboBase->count(), 206);
}

TEST_F(NewGameDialog, AHostilePreferencesFileOpensWithDefaultsForItsBadValues) {
    fs::create_directories(Folder.Path() / "qzdfiles");
    {
        std::ofstream out(PreferencesFilePath(false), std::ios::binary);
        // Nine lines: slot 1 has ideology 9, flag 999 and photo -3 out of range, a 3000-letter
        // name, type Human and the unknown base Nowhere, followed by slot 2's first two lines.
        out << " 1\r\n9\r\n999\r\n-3\r\n" << std::string(3000, 'x') << "\r\nHuman\r\nNowhere\r\n"
            << "text\r\n4\r\n";  // slot 2: tick not a number, ideology 4 (no permutation)
    }
    NewGameForm& form = Open();
    const SlotSetup& first = form.Setup().Slots[0];
    EXPECT_TRUE(first.Ticked);
    // The refused ideology, flag and photo leave the defaults, and the name is cut to
    // MaxSetupText.
    EXPECT_EQ(first.Ideology, 0);
    EXPECT_EQ(first.Flag, 205);
    EXPECT_EQ(first.Photo, 0);
    EXPECT_EQ(first.Name.size(), MaxSetupText);
    EXPECT_EQ(first.Base, "Nowhere");
    EXPECT_TRUE(form.Setup().Slots[1].Ticked) << "the shown tick stays";
    // Slot 2's ideology 4 collides with slot 5's own, so every slot falls back to its own index.
    EXPECT_EQ(form.Setup().Slots[1].Ideology, 1) << "the ideologies fall back";
    EXPECT_EQ(form.OptionDifficultyNormal->Value(), -1);

    Click(form.ComOkay);
    EXPECT_EQ(Players[1].BaseCountry, 0) << "an unknown base is a random one";
}

TEST_F(NewGameDialog, ShownModallyStartGameHandsTheFirstTurnOver) {
    // The timer fires inside the modal loop of ShowModal and works the form from there: slot 2
    // becomes Human, then Start Game is pressed.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<NewGameForm*>(window); form && form->isVisible()) {
                Click(form->LabelIndType[1]);  // slot 2 plays too, as a human
                Click(form->ComOkay);
            }
    });
    // Starting from the modal dialog sets the game running and hands turn 1 to player 1.
    EXPECT_EQ(NewGameForm::ShowModal(nullptr), NewGameForm::Outcome::Started);
    EXPECT_EQ(GameRunning, -1);
    EXPECT_EQ(CurrentPlayer, 1);
    EXPECT_EQ(TurnNumber, 1);
    EXPECT_EQ(View.MainButtonState, 3);
    EXPECT_FALSE(View.MainMenusEnabled);
    EXPECT_FALSE(View.Busy);

    // Cancel ends the second modal run.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<NewGameForm*>(window); form && form->isVisible()) Click(form->ComCancel);
    });
    EXPECT_EQ(NewGameForm::ShowModal(nullptr), NewGameForm::Outcome::Cancelled);
}
