/*
 * Drives OrbalGameForm through its player-setup, choose-host and host-game faces by clicking its
 * real widgets, then checks the globals it sets and the profile file it writes. The fixture
 * installs a scripted modal driver and a recording link opener, so the tests can read back every
 * message, query and link request. Each Open picks the face through InternetDialogMode and builds
 * a fresh form. Dialogs that the form opens in turn, such as NewGameForm, SaveForm or the form
 * itself shown modally, are answered by WhileModal scopes that act on the window once it appears.
 */
#include "club/orbal_game_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "club/player_profile.h"
#include "club_fixture.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "dialogs/save_form.h"
#include "platform/push_button.h"
#include "rules/dialog_answers.h"
#include "rules/game_state.h"
#include "rules/modal_driver.h"
#include "rules/saved_game.h"
#include "rules/shell_open.h"

namespace {
namespace fs = std::filesystem;

// Asks whether the widget would show with its window, so a widget the current face hides counts as
// not shown whatever the window itself is doing.
bool Shown(QWidget* widget) { return widget->isVisibleTo(widget->window()); }

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A radio button takes a click on its mark.
void Choose(QRadioButton* option) { QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2)); }

// Copies the entries in order, so a whole list can be compared in one expectation.
QStringList Rows(const QComboBox& box) {
    QStringList rows;
    for (int row = 0; row < box.count(); ++row) rows << box.itemText(row);
    return rows;
}

class InternetPlayerDialog : public ClubFixture {
protected:
    // The hooks go in before any form exists, so every box and link request from the first Open
    // onward is recorded.
    void SetUp() override {
        ClubFixture::SetUp();
        InstallModalDriver(&Boxes);
        InstallLinkOpener(&Links);
        InternetMode = 1;
    }
    // The form is destroyed while the hooks are still installed. The headquarters opener is then
    // reset to an empty function, so the next test starts on the path where Headquarters does
    // nothing.
    void TearDown() override {
        Form.reset();
        OrbalGameForm::SetHeadquartersOpener({});
        InstallModalDriver(nullptr);
        InstallLinkOpener(nullptr);
        ClubFixture::TearDown();
    }

    // The face is read from InternetDialogMode, so it is set before construction. Assigning Form
    // destroys the previous form, so a reference returned by an earlier Open must not be used
    // after the next one.
    OrbalGameForm& Open(std::int16_t face) {
        InternetDialogMode = face;
        Form = std::make_unique<OrbalGameForm>();
        Form->show();
        Form->activateWindow();
        // Waiting for activation lets focus checks see the form's own widgets rather than whatever
        // held focus before.
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        return *Form;
    }
    // The dialog unloaded itself (Continue or Cancel) and is gone from the screen.
    bool Closed() const { return !Form->isVisible(); }

    // Reading past the recorded messages gives a placeholder instead of indexing out of range, so
    // a missing box shows up as a readable failure.
    std::string Message(std::size_t index = 0) const {
        return index < Boxes.Messages.size() ? Boxes.Messages[index].Text : "(no message)";
    }

    // Holds what the form reported through the modal driver: Messages for plain boxes, Queries for
    // question boxes.
    ScriptedModalDriver Boxes;
    // Collects each file or address the form asks to open.
    RecordingLinkOpener Links;
    // Owns the current form; Open replaces it and TearDown releases it.
    std::unique_ptr<OrbalGameForm> Form;
};

}  // namespace

TEST_F(InternetPlayerDialog, PlayerSetUpRefusesEachInvalidEntryAndKeepsTheFocusThere) {
    const std::string empty = "You Must Enter A User Name Before Continuing...";
    const std::string badName = "Invalid User Name. Name Must Contain Only Alpa-numeric Characters.";
    const std::string badEmail = "You Must Enter A Valid Email Address Before Continuing...";
    const std::string badPassword = "You Must Enter A 4 To 8 Character Password Before Continuing...";
    struct Case {
        const char *Name, *Email, *Password;
        std::string Refusal;  // empty: accepted
        const char* Box;
    } cases[] = {
        {"   ", "ab@c.de", "abcd", empty, "TextInput"},
        {"a", "ab@c.de", "abcd", "", ""},
        {" Gen. Mac_Arthur-2 ", "ab@c.de", "abcd", "", ""},
        {"Hello!", "ab@c.de", "abcd", badName, "TextInput"},
        {"tilde~man", "ab@c.de", "abcd", badName, "TextInput"},
        {"Sam", "a@b.c", "abcd", badEmail, "TextEmail"},
        {"Sam", "a.b@cd", "abcd", "", ""},
        {"Sam", "ab@cde", "abcd", badEmail, "TextEmail"},
        {"Sam", "ab~@c.de", "abcd", "The Email Address May Not Contain The Character ~ .", "TextEmail"},
        {"Sam", "ab@c.de", "  abc   ", badPassword, "TextPass"},
        {"Sam", "ab@c.de", "ab~d", "The Password May Not Contain The Character ~ .", "TextPass"},
        {"Sam", "ab@c.de", "12345678", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " / " + c.Email + " / " + c.Password);
        // Boxes lives as long as the fixture, and Message() reads index 0, so messages from the
        // previous case must be cleared first.
        Boxes.Messages.clear();
        OrbalGameForm& form = Open(PlayerSetupFace);
        form.TextInput->setText(c.Name);
        form.TextEmail->setText(c.Email);
        form.TextPass->setText(c.Password);
        Click(form.ComOkay);
        if (c.Refusal.empty()) {
            EXPECT_TRUE(Boxes.Messages.empty()) << Message();
            EXPECT_TRUE(Closed());
            // An accepted name is stored trimmed, so " Gen. Mac_Arthur-2 " becomes "Gen.
            // Mac_Arthur-2".
            EXPECT_EQ(UserName, QString(c.Name).trimmed().toStdString());
        } else {
            EXPECT_EQ(Message(), c.Refusal);
            EXPECT_FALSE(Closed());
            // Asserted first so that objectName is never called on a null pointer.
            ASSERT_TRUE(QApplication::focusWidget());
            EXPECT_EQ(QApplication::focusWidget()->objectName(), c.Box);
        }
    }
}

TEST_F(InternetPlayerDialog, PlayerSetUpStoresTheTrimmedValuesAndCancelChangesNothing) {
    // The profile holds name, email, password and host address, then one line per known host. Here
    // the address and the single host are the same name.
    WriteAll(ProfileFile(), "old\r\nold@example.org\r\nplainpw\r\nwar.example.net\r\nwar.example.net\r\n");
    OrbalGameForm& form = Open(PlayerSetupFace);
    EXPECT_EQ(form.LabelTitleBar->text(), "Orbalon Player Setup");
    EXPECT_TRUE(Shown(form.FrameEntry));
    EXPECT_FALSE(Shown(form.TextServer));
    EXPECT_FALSE(Shown(form.Image_Help));
    EXPECT_EQ(form.TextPass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.TextPass->text(), "plainpw");
    // Opening the player face plays exactly one sound, wave 103.
    EXPECT_EQ(Sound.Waves, std::vector<int>{103});

    form.close();
    EXPECT_TRUE(form.isVisible()) << "only Continue and Cancel close it";
    form.TextInput->setText("  New Name ");
    form.TextEmail->setText(" new@example.org ");
    form.TextPass->setText(" pw99 ");
    // Cancel drops the edited fields: the mode goes back to 0, and the globals and the file stay
    // byte for byte as they were.
    Click(form.ComCancel);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(InternetDialogMode, 0);
    EXPECT_EQ(UserName, "old");
    EXPECT_EQ(ReadAll(ProfileFile()), "old\r\nold@example.org\r\nplainpw\r\nwar.example.net\r\nwar.example.net\r\n");

    OrbalGameForm& again = Open(PlayerSetupFace);
    again.TextInput->setText("  New Name ");
    again.TextEmail->setText(" new@example.org ");
    again.TextPass->setText(" pw99 ");
    // Continue trims all three fields, keeps the face in InternetDialogMode and rewrites the
    // profile. The host address and host list read from the old file are carried over.
    Click(again.ComOkay);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(InternetDialogMode, PlayerSetupFace);
    EXPECT_EQ(UserName, "New Name");
    EXPECT_EQ(UserEmail, "new@example.org");
    EXPECT_EQ(UserPassword, "pw99");
    PlayerProfile written;
    ASSERT_EQ(ReadPlayerProfile(written), ProfileState::Read);
    EXPECT_EQ(written.UserName, "New Name");
    EXPECT_EQ(written.UserPassword, "pw99");
    EXPECT_EQ(written.HostAddress, "war.example.net");
    EXPECT_EQ(written.Hosts, std::vector<std::string>{"war.example.net"});
    // The password reads back as "pw99" and yet is nowhere in the file text, so it is stored
    // sealed.
    EXPECT_EQ(ReadAll(ProfileFile()).find("pw99"), std::string::npos);
}

TEST_F(InternetPlayerDialog, AProfileThatCannotBeWrittenIsKeptAndTheUserIsTold) {
    const std::string old = "old\r\nold@example.org\r\nplainpw\r\n\r\n";
    WriteAll(ProfileFile(), old);
    // A plain file named "config" sits where a folder is needed, so the profile key cannot be
    // stored. Writing the profile therefore fails.
    WriteAll(Folder.Path() / "config", "not a folder");
    OrbalGameForm& form = Open(PlayerSetupFace);
    form.TextInput->setText("New");
    Click(form.ComOkay);
    EXPECT_TRUE(Closed());
    // In the game's own box, naming the file as the game names it and why.
    EXPECT_TRUE(Boxes.Messages.empty()) << Message();
    // The failure is reported once, through the query path and not as a plain message. The dialog
    // still closes, the old file is kept, and the new name holds in memory.
    ASSERT_EQ(Boxes.Queries.size(), 1u);
    EXPECT_TRUE(Boxes.Queries[0].Message.starts_with(
        "Your Orbalon player profile could not be saved to qzdfiles/orbalplayer.kzd: the key that protects the "
        "password cannot be kept in " +
        ProfileKeyPath() + " (Not a directory)."))
        << Boxes.Queries[0].Message;
    EXPECT_TRUE(Boxes.Queries[0].Message.ends_with(". The settings hold until the program closes."))
        << Boxes.Queries[0].Message;
    EXPECT_EQ(ReadAll(ProfileFile()), old);
    EXPECT_EQ(UserName, "New") << "the settings hold for this run";
}

TEST_F(InternetPlayerDialog, AMissingProfileIsCreatedEmptyWhenTheDialogOpens) {
    UserName = "known";
    // With no profile on disk, opening creates an empty one and loads nothing. UserName keeps its
    // value, and an empty host list leaves Delete disabled.
    OrbalGameForm& form = Open(ChooseHostFace);
    ASSERT_TRUE(fs::exists(ProfileFile()));
    EXPECT_EQ(fs::file_size(ProfileFile()), 0u);
    EXPECT_EQ(form.TextInput->text(), "");
    EXPECT_EQ(form.TextServer->count(), 0);
    EXPECT_FALSE(form.ComDelete->isEnabled());
    EXPECT_EQ(UserName, "known");
}

TEST_F(InternetPlayerDialog, ChoosingAHostAddsItOnceAndSelectsItNextTime) {
    UserName = "Sam";
    UserEmail = "sam@example.org";
    UserPassword = "pw99";
    OrbalGameForm& form = Open(ChooseHostFace);
    EXPECT_EQ(form.LabelTitleBar->text(), "Connect To Orbalon Host");
    EXPECT_EQ(form.Label3->text(), "Enter a Host Name below, or click the Headquarters Button to locate a Game Host.");
    EXPECT_TRUE(Shown(form.ComHost));
    EXPECT_FALSE(Shown(form.ComNew));
    // Pending events run before the focus check, so any focus the form sets while it shows has
    // taken effect.
    QApplication::processEvents();
    EXPECT_TRUE(form.ComHost->hasFocus());

    // Three connections: a padded name, a new name, and the first name again. The stored list ends
    // up as alpha then zulu, with zulu only once, even though zulu was entered first. The last
    // host connected to becomes HostAddress.
    for (const char* typed : {"  zulu.example.net ", "alpha.example.net", "zulu.example.net"}) {
        Open(ChooseHostFace).TextServer->setEditText(typed);
        Click(Form->ComOkay);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(InternetDialogMode, ChooseHostFace);
    }
    EXPECT_EQ(HostAddress, "zulu.example.net");
    PlayerProfile written;
    ASSERT_EQ(ReadPlayerProfile(written), ProfileState::Read);
    EXPECT_EQ(written.UserPassword, "pw99");
    EXPECT_EQ(written.Hosts, (std::vector<std::string>{"alpha.example.net", "zulu.example.net"}));

    OrbalGameForm& next = Open(ChooseHostFace);
    EXPECT_EQ(Rows(*next.TextServer), (QStringList{"alpha.example.net", "zulu.example.net"}));
    // On the next open the stored list fills the combo, and the last host used is preselected.
    EXPECT_EQ(next.TextServer->currentText(), "zulu.example.net");

    next.TextServer->setEditText("bad~host");
    Click(next.ComOkay);
    EXPECT_EQ(Message(), "The Game Host May Not Contain The Character ~ .");
    EXPECT_FALSE(Closed());

    // A blank host is accepted: the dialog closes and HostAddress is emptied, while the stored
    // list is left alone.
    next.TextServer->setEditText("   ");
    Click(next.ComOkay);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(HostAddress, "");
    EXPECT_EQ(Rows(*Open(ChooseHostFace).TextServer), (QStringList{"alpha.example.net", "zulu.example.net"}));
}

TEST_F(InternetPlayerDialog, DeleteRemovesTheHostFromListAndFileAtOnce) {
    // The address line is b.example, so that host is selected on open. The host lines a.example
    // and b.example give the two rows.
    WriteAll(ProfileFile(), "Sam\r\nsam@example.org\r\npw99\r\nb.example\r\na.example\r\nb.example\r\n");
    OrbalGameForm& form = Open(ChooseHostFace);
    ASSERT_EQ(form.TextServer->currentText(), "b.example");
    Click(form.ComDelete);
    EXPECT_EQ(Rows(*form.TextServer), QStringList{"a.example"});
    EXPECT_EQ(form.TextServer->currentText(), "");
    // The file was already rewritten when Delete was clicked, so Cancel does not bring the host
    // back.
    Click(form.ComCancel);
    EXPECT_EQ(InternetDialogMode, 0);
    PlayerProfile written;
    ASSERT_EQ(ReadPlayerProfile(written), ProfileState::Read);
    EXPECT_EQ(written.Hosts, std::vector<std::string>{"a.example"});
    EXPECT_EQ(written.UserPassword, "pw99");

    OrbalGameForm& again = Open(ChooseHostFace);
    // Deleting the only remaining row empties the combo and disables Delete.
    again.TextServer->setCurrentIndex(0);
    Click(again.ComDelete);
    EXPECT_EQ(again.TextServer->count(), 0);
    EXPECT_FALSE(again.ComDelete->isEnabled());
}

TEST_F(InternetPlayerDialog, HeadquartersJoinClosesWithThatHostAndDoesNothingUntilItExists) {
    OrbalGameForm& form = Open(ChooseHostFace);
    Click(form.ComHost);
    EXPECT_FALSE(Closed()) << "no Headquarters window yet";

    int opened = 0;
    // The opener finds HQOpenedFromMap and HostToJoin cleared, even though they were set to 1 and
    // "stale" just before the click. The host it leaves in HostToJoin closes the dialog as the
    // chosen host.
    OrbalGameForm::SetHeadquartersOpener([&](QWidget*) {
        ++opened;
        EXPECT_EQ(HQOpenedFromMap, 0);
        EXPECT_EQ(HostToJoin, "");
        HostToJoin = "joined.example";
    });
    HQOpenedFromMap = 1;
    HostToJoin = "stale";
    Click(form.ComHost);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(InternetDialogMode, ChooseHostFace);
    EXPECT_EQ(HostAddress, "joined.example");
    // The joined host is written both as the address line and as a host line.
    EXPECT_NE(ReadAll(ProfileFile()).find("joined.example\r\njoined.example\r\n"), std::string::npos);
}

TEST_F(InternetPlayerDialog, HostingANewGameReturnsItsSlotAndACancelledSlotChooserKeepsAsking) {
    OrbalGameForm& form = Open(HostGameFace);
    EXPECT_EQ(form.LabelTitleBar->text(), "Host A Orbalon");
    EXPECT_TRUE(Shown(form.ComNew));
    EXPECT_FALSE(Shown(form.FrameEntry));
    Click(form.ComOkay);
    EXPECT_EQ(Message(), "You Must Set Up A New Game Or Load A Game Before Continuing...");

    // Each WhileModal names a window class, an action to take on it, and a handler that closes it.
    const auto startGame = [](QWidget& window) { Click(static_cast<NewGameForm&>(window).ComOkay); };
    const auto closeWindow = [](QWidget& window) { window.close(); };
    {
        // New Game is accepted, then the slot chooser is cancelled. The form stays open with no
        // slot, and Continue is still refused.
        WhileModal newGame("NewGameForm", startGame, closeWindow);
        WhileModal chooser("SaveForm", [](QWidget& window) { Click(static_cast<SaveForm&>(window).SaveLoadCancel); },
                           closeWindow);
        Click(form.ComNew);
    }
    EXPECT_FALSE(Closed());
    EXPECT_EQ(InternetDialogMode, HostGameFace);
    EXPECT_EQ(OnlineSaveSlot, 0);
    Boxes.Messages.clear();
    Click(form.ComOkay);
    EXPECT_EQ(Message(), "You Must Set Up A New Game Or Load A Game Before Continuing...");
    EXPECT_FALSE(Closed());

    // JustLoaded is set first so that the reset to 0 by a newly hosted game can be seen.
    JustLoaded = -1;
    {
        WhileModal newGame("NewGameForm", startGame, closeWindow);
        WhileModal chooser(
            "SaveForm",
            [](QWidget& window) {
                auto& chooser = static_cast<SaveForm&>(window);
                // Option index 1 is slot 2, as in loadSlot below, which picks index slot minus 1.
                Choose(chooser.OptionSaveGames[1]);
                chooser.Text_Save->setText("Net War");
                Click(chooser.SaveLoadOK);
            },
            closeWindow);
        Click(form.ComNew);
    }
    EXPECT_TRUE(Closed());
    EXPECT_EQ(InternetDialogMode, HostGameFace);
    // The game is saved to slot 2 as savedorbalgame.002. The host face leaves the profile as the
    // empty file created on open.
    EXPECT_EQ(OnlineSaveSlot, 2);
    EXPECT_EQ(JustLoaded, 0);
    EXPECT_TRUE(fs::exists(Folder.Path() / "savedorbalgame.002"));
    EXPECT_EQ(fs::file_size(ProfileFile()), 0u) << "face 1 writes no profile";
}

TEST_F(InternetPlayerDialog, HostingALoadedGameLoadsItWithItsRankingsAndCancelAnswersZero) {
    const auto closeWindow = [](QWidget& w) { w.close(); };
    // Builds a chooser handler that picks the option for a 1-based slot and accepts it.
    const auto loadSlot = [](int slot) {
        return [slot](QWidget& window) {
            auto& chooser = static_cast<SaveForm&>(window);
            Choose(chooser.OptionSaveGames[slot - 1]);
            Click(chooser.SaveLoadOK);
        };
    };
    OrbalGameForm& form = Open(HostGameFace);
    {
        // Closing New Game without accepting it leaves the form open with no slot.
        WhileModal newGame("NewGameForm", [](QWidget& window) { window.close(); }, closeWindow);
        Click(form.ComNew);
    }
    EXPECT_FALSE(Closed());
    EXPECT_EQ(InternetDialogMode, HostGameFace);
    EXPECT_EQ(OnlineSaveSlot, 0);

    // A hosted game saved with its rankings in slot 2, then other tables.
    {
        WhileModal newGame("NewGameForm", [](QWidget& window) { Click(static_cast<NewGameForm&>(window).ComOkay); },
                           closeWindow);
        WhileModal chooser(
            "SaveForm",
            [](QWidget& window) {
                auto& chooser = static_cast<SaveForm&>(window);
                Choose(chooser.OptionSaveGames[1]);
                chooser.Text_Save->setText("Net War");
                Click(chooser.SaveLoadOK);
            },
            closeWindow);
        Click(form.ComNew);
    }
    ASSERT_TRUE(Closed());
    // Distinct values are saved into slot 2 and snapshotted, then scrambled, so only a real load
    // can bring them back.
    TurnNumber = 23;
    Countries[3].Armies = 17;
    SendRankings = -1;
    GameId = "club game 7";
    FinishCounter = 2;
    RankRecords[4].Kind = "h";
    RankRecords[4].UserName = "ann";
    RankRecords[4].FinishPosition = 2;
    ASSERT_TRUE(SaveGame(2).Ok);
    const auto ranks = RankRecords;
    const auto countries = Countries;
    TurnNumber = 2;
    Countries[3].Armies = 1;
    SendRankings = 0;
    GameId.clear();
    FinishCounter = 0;
    RankRecords.fill(RankInfo{});

    // Load Game takes the slot chooser directly, with no New Game step. It closes the form with
    // slot 2 and leaves JustLoaded at -1, unlike the 0 that hosting a new game sets.
    OrbalGameForm& load = Open(HostGameFace);
    {
        WhileModal chooser("SaveForm", loadSlot(2), closeWindow);
        Click(load.ComLoad);
    }
    EXPECT_TRUE(Boxes.Messages.empty()) << Message();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(InternetDialogMode, HostGameFace);
    EXPECT_EQ(OnlineSaveSlot, 2);
    EXPECT_EQ(JustLoaded, -1);
    // The game is in the tables, its rankings with it, and the rank file is
    // kept beside it.
    EXPECT_EQ(TurnNumber, 23);
    EXPECT_EQ(Countries, countries);
    EXPECT_EQ(RankRecords, ranks);
    EXPECT_EQ(GameId.substr(0, 11), "club game 7");
    EXPECT_EQ(FinishCounter, 2);
    EXPECT_EQ(SendRankings, -1);
    EXPECT_TRUE(fs::exists(Folder.Path() / "savedrankinfo.002"));

    // A named slot whose game is gone: the player is told and the dialog
    // keeps asking.
    WriteAll(Folder.Path() / "savedorbalnames.svd", "\r\nNet War\r\nGone\r\n");
    // Slot 3 now has a name in the names file but no game file behind it.
    OrbalGameForm& missing = Open(HostGameFace);
    {
        WhileModal chooser("SaveForm", loadSlot(3), closeWindow);
        Click(missing.ComLoad);
    }
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_NE(Message().find("savedorbalgame.003"), std::string::npos) << Message();
    EXPECT_FALSE(Closed());
    EXPECT_EQ(OnlineSaveSlot, 0);
    EXPECT_EQ(JustLoaded, 0);
    // Load Game closed the game before it, as the local command does:
    // nothing of the game loaded before is left, and nothing of the one
    // that could not be read came in.
    EXPECT_EQ(TurnNumber, 0);
    EXPECT_EQ(RankRecords[4], RankInfo{});
    EXPECT_EQ(Countries[3].Armies, 0);

    OrbalGameForm& again = Open(HostGameFace);
    // A fresh host-game form starts with no slot chosen, and Cancel returns mode 0.
    EXPECT_EQ(OnlineSaveSlot, 0);
    Click(again.ComCancel);
    EXPECT_EQ(InternetDialogMode, 0);
    EXPECT_EQ(OnlineSaveSlot, 0);
}

TEST_F(InternetPlayerDialog, HelpOpensTheFaceHelpPageAsALocalFile) {
    // Each face opens its own page: help7.htm for hosting, help6.htm for choosing a host. The
    // player face hides its help image.
    for (const auto& [face, page] : {std::pair{HostGameFace, "help7.htm"}, std::pair{ChooseHostFace, "help6.htm"}}) {
        Links.Requests.clear();
        Click(Open(face).Image_Help);
        ASSERT_EQ(Links.Requests.size(), 1u);
        // The path is built from AppPath and the help folder, and it is wrapped in double quotes.
        EXPECT_EQ(Links.Requests[0].FileOrAddress, "\"" + AppPath + "/help/" + page + "\"");
    }
}

TEST_F(InternetPlayerDialog, ShownModallyItReturnsOnceCancelled) {
    // ShowModal blocks until the form closes. The first handler clicks Cancel. The second handler
    // sets CanUnload before closing, because close() alone does not close the form.
    WhileModal dialog(
        "OrbalGameForm", [](QWidget& window) { Click(static_cast<OrbalGameForm&>(window).ComCancel); },
        [](QWidget& window) {
            static_cast<OrbalGameForm&>(window).CanUnload = true;
            window.close();
        });
    InternetDialogMode = PlayerSetupFace;
    OrbalGameForm::ShowModal(nullptr);
    EXPECT_EQ(InternetDialogMode, 0);
    EXPECT_EQ(ActivatedOnce, 0);
}
