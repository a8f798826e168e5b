/*
 * Tests the setup-file chooser by driving its widgets and checking what lands on disk. The fixture
 * builds each chooser over a GameSetup held in the test. The chooser's save action writes that
 * setup with SaveGameSetupFile, and its load action records the path and then reads the file into
 * the same setup. Tests type names, click or double-click list entries, open folders and press
 * buttons. They then compare the fixture folder's files, the messages and queries the scripted
 * driver captured, and whether the form closed. InternetMode picks the kind of setup file, so it
 * is reset after every test. The last test reaches the chooser through the new-game dialog, acting
 * on it from a polling timer while that dialog waits.
 */
#include "dialogs/open_form.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "dialogs/file_system_lists.h"
#include "dialogs/game_setup_file.h"
#include "dialogs/new_game_form.h"
#include "platform/push_button.h"
#include "rules/game_fixture.h"
#include "rules/modal_driver.h"

namespace {

namespace fs = std::filesystem;

// Expected (text, title) pairs, compared whole against what the driver captured, so they must
// match the form's strings exactly.
const ScriptedModalDriver::Message kInvalidLoad{"Invalid File, Can't Load.", "Zarvania"};
const ScriptedModalDriver::Message kInvalidCharacters{
    "Invalid File Name. Name Must Contain Only Alpa-numeric Characters.", "Zarvania"};
const ScriptedModalDriver::Message kInvalidName{"Invalid File Name.", "Zarvania"};

// Binary mode with truncation leaves exactly `bytes` in the file, with no newline translation; an
// empty string gives an empty file.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reads raw bytes, so comparisons with the formatted setup see carriage returns and every other
// byte unchanged.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in a folder, sorted.
std::vector<std::string> NamesIn(const fs::path& folder) {
    // A directory iterator gives no set order, so sorting lets snapshots taken before and after an
    // action be compared directly.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the list's display order, so comparing with a fixed QStringList also checks the order the
// chooser shows.
QStringList Listed(const QListWidget& list) {
    QStringList names;
    for (int i = 0; i < list.count(); ++i) names << list.item(i)->text();
    return names;
}

// Permissions do not stop the superuser.
bool RunningAsRoot() { return geteuid() == 0; }

class OpenFormTest : public GameFixture {
protected:
    // The driver is installed before any form exists, so every message and query a chooser raises
    // is captured. The held setup gets a difficulty and a slot 2 name, and SavedText carries both.
    void SetUp() override {
        GameFixture::SetUp();
        InstallModalDriver(&Driver);
        Setup = DefaultGameSetup(false);
        Setup.Difficulty = 2;
        Setup.Slots[2].Name = "Chosen One";
    }
    // InternetMode is a global that tests change, so it is reset here to keep one test's kind of
    // setup file out of the next.
    void TearDown() override {
        InstallModalDriver(nullptr);
        InternetMode = 0;
        GameFixture::TearDown();
    }

    // The chooser is expected to open at this folder, and every file a test writes goes under it.
    fs::path Program() const { return Folder.Path(); }

    // A chooser in `mode` over a set-up held here, shown but not modal.
    std::unique_ptr<OpenForm> Open(int mode) {
        // The lambdas capture this, so a form must not outlive the fixture. Save hands the setup
        // and a fault string to SaveGameSetupFile and returns its result.
        SetupFileActions actions;
        actions.Save = [this](const std::string& path, std::string& fault) {
            return SaveGameSetupFile(path, Setup, fault);
        };
        // The path is recorded before loading, so Loads shows every load that reached the action;
        // refusal tests expect it to stay empty.
        actions.Load = [this](const std::string& path) {
            Loads.push_back(path);
            LoadGameSetupFile(path, Setup);
        };
        // The form is only shown, not run modally, so each test's clicks complete at once and
        // Closed() can be checked right after.
        auto form = std::make_unique<OpenForm>(mode, actions);
        form->show();
        return form;
    }

    // Sets the name box's text directly instead of sending keystrokes.
    static void Type(OpenForm& form, const QString& text) { form.TextFileName->setText(text); }

    // ASSERT_EQ in a void helper returns only from the helper, so a missing or duplicated name is
    // reported but the test goes on.
    static void ClickFile(OpenForm& form, const QString& name) {
        const QList<QListWidgetItem*> found = form.File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QListWidgetItem* item = found.front();
        // Item rectangles are in viewport coordinates, so the click goes to the viewport at the
        // item's centre.
        const QRect place = form.File1->visualItemRect(item);
        QTest::mouseClick(form.File1->viewport(), Qt::LeftButton, {}, place.center());
    }

    static void DoubleClickFile(OpenForm& form, const QString& name) {
        const QList<QListWidgetItem*> found = form.File1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        const QPoint at = form.File1->visualItemRect(found.front()).center();
        // A real double-click: the first click, then the second press.
        QTest::mouseClick(form.File1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.File1->viewport(), Qt::LeftButton, {}, at);
    }

    // Opens the folder list's entry for `folder`, as a double-click does.
    static void OpenFolder(OpenForm& form, const QString& folder) {
        // Entries are matched by the path stored under Qt::UserRole, not by their shown text.
        // Emitting itemActivated opens an entry without it having to be visible.
        for (int i = 0; i < form.Dir1->count(); ++i) {
            QListWidgetItem* item = form.Dir1->item(i);
            if (item->data(Qt::UserRole).toString() == folder) {
                emit form.Dir1->itemActivated(item);
                return;
            }
        }
        ADD_FAILURE() << "no entry for " << folder.toStdString();
    }

    // Formats the held setup as it stands now, so it gives the expected bytes of a save only while
    // no load has changed the setup.
    std::string SavedText() const { return FormatGameSetup(Setup); }

    // Captures each message and query and supplies scripted OK/Cancel answers in order.
    ScriptedModalDriver Driver;
    GameSetup Setup;
    // Every path given to the load action, in call order.
    std::vector<std::string> Loads;
};

// Checks the opening state for each mode and kind. B.QZD is listed in the .qzd kind, so the
// extension matches regardless of case. The folder named folder.qzd is not listed, d.txt never
// appears, and c.orb appears only for the other kind.
TEST_F(OpenFormTest, OpensAtTheProgramFolderInTheFaceAndKindAsked) {
    WriteBytes(Program() / "a.qzd", "");
    WriteBytes(Program() / "B.QZD", "");
    WriteBytes(Program() / "c.orb", "");
    WriteBytes(Program() / "d.txt", "");
    fs::create_directory(Program() / "folder.qzd");

    struct Case {
        int Mode;
        int Internet;
        QString Title, OpenCaption;
        QStringList Files;
    };
    // Internet 0 lists the .qzd files; internet 1 lists only c.orb and says Orbalon in the title.
    const Case cases[] = {
        {SetupFileSave, 0, "Save A New Game Setup:", "&Save", {"a.qzd", "B.QZD"}},
        {SetupFileLoad, 0, "Load A Saved Game Setup:", "&Load", {"a.qzd", "B.QZD"}},
        {SetupFileSave, 1, "Save A Orbalon Game Setup:", "&Save", {"c.orb"}},
        {SetupFileLoad, 1, "Load A Orbalon Game Setup:", "&Load", {"c.orb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title.toStdString());
        InternetMode = static_cast<std::int16_t>(c.Internet);
        // Cleared for each case, so the single wave recorded belongs to this case's form opening.
        Sound = RecordingSoundPlayer{};
        const auto form = Open(c.Mode);
        EXPECT_EQ(form->Label3->text(), c.Title);
        EXPECT_EQ(form->ComOpen->Caption(), c.OpenCaption);
        EXPECT_EQ(form->Label1->text(), "Setup Files:");
        // The extension is fixed when the form is built, from the InternetMode set just above.
        EXPECT_EQ(form->SetupExtension, c.Internet ? ".orb" : ".qzd");
        EXPECT_EQ(form->Dir1->Path().toStdString(), Program().string());
        EXPECT_EQ(form->File1->Path(), form->Dir1->Path());
        EXPECT_EQ(Listed(*form->File1), c.Files);
        EXPECT_EQ(form->Drive1->Drive(), "/");
        // Delete stays disabled until a file is chosen from the list.
        EXPECT_FALSE(form->ComDelete->isEnabled());
        EXPECT_EQ(Sound.Waves, std::vector<int>{103});
    }
}

TEST_F(OpenFormTest, TheNameBoxSelectsItsWholeTextOnGainingTheFocus) {
    const auto form = Open(SetupFileSave);
    // Focus events reach only the active window, so the form is activated before focus is moved
    // away and back.
    QApplication::setActiveWindow(form.get());
    Type(*form, "my game");
    form->ComOpen->setFocus();
    form->TextFileName->setFocus();
    // Lets the focus-in handling run before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(form->TextFileName->selectedText(), "my game");
}

// Names are trimmed, then checked for allowed characters. An extension is appended unless the name
// already ends with it in any case. A refused name leaves its trimmed text in the box.
TEST_F(OpenFormTest, SaveNamesAreTrimmedCheckedAndGivenTheKindsExtension) {
    struct Case {
        int Internet;
        QString Typed;
        std::string Written;  // the file written, empty for a refusal
        std::vector<ScriptedModalDriver::Message> Messages;
        QString BoxAfter;
    };
    // Traces: "  bad*name " is refused and leaves "bad*name". An empty or all-space name becomes
    // just ".qzd" and is refused as an invalid name. "under_score-1.2" counts the ".2" as part of
    // the name and still gets ".qzd" appended.
    const Case cases[] = {
        {0, "  my game  ", "my game.qzd", {}, "my game.qzd"},
        {1, "  my game  ", "my game.orb", {}, "my game.orb"},
        {0, "Mine.QZD", "Mine.QZD", {}, "Mine.QZD"},
        {0, "under_score-1.2", "under_score-1.2.qzd", {}, "under_score-1.2.qzd"},
        {0, "  bad*name ", "", {kInvalidCharacters}, "bad*name"},
        {0, "../escape", "", {kInvalidCharacters}, "../escape"},
        {0, "c:d", "", {kInvalidCharacters}, "c:d"},
        {0, "tab\there", "", {kInvalidCharacters}, "tab\there"},
        {0, "", "", {kInvalidName}, ".qzd"},
        {0, "    ", "", {kInvalidName}, ".qzd"},
        {1, "", "", {kInvalidName}, ".orb"},
        {0, ".QZD", "", {kInvalidName}, ".QZD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        InternetMode = static_cast<std::int16_t>(c.Internet);
        Driver.Messages.clear();
        // Taken per case, since the previous case's form and file are gone by now.
        const auto before = NamesIn(Program());
        const auto form = Open(SetupFileSave);
        Type(*form, c.Typed);
        QTest::mouseClick(form->ComOpen, Qt::LeftButton);
        EXPECT_EQ(Driver.Messages, c.Messages);
        EXPECT_EQ(form->TextFileName->text(), c.BoxAfter);
        // A refusal keeps the chooser open and leaves the folder as it was.
        if (c.Written.empty()) {
            EXPECT_FALSE(form->Closed());
            EXPECT_EQ(NamesIn(Program()), before);
        } else {
            EXPECT_TRUE(form->Closed());
            EXPECT_EQ(ReadBytes(Program() / c.Written), SavedText());
            // Removing the written file and getting the snapshot back proves this was the only
            // file created.
            fs::remove(Program() / c.Written);
            EXPECT_EQ(NamesIn(Program()), before) << "exactly one file written";
        }
    }
}

TEST_F(OpenFormTest, SavingOverAFileAsksFirstAndCancelWritesNothing) {
    // Cancel runs first. The old file is rewritten each round, because the OK round overwrites it.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        WriteBytes(Program() / "Old.qzd", "old set-up");
        Driver.Messages.clear();
        Driver.OkCancelAnswers = {ok};
        const auto form = Open(SetupFileSave);
        Type(*form, "Old");
        QTest::mouseClick(form->ComOpen, Qt::LeftButton);

        // The question names the full path in lower case, so the expected text lowercases the
        // whole program folder path.
        const std::string asked =
            "The file " + QString::fromStdString((Program() / "Old.qzd").string()).toLower().toStdString() +
            " already exists.  Overwrite it?";
        const std::vector<ScriptedModalDriver::Message> expected = {{asked, "File Exists"}};
        EXPECT_EQ(Driver.Messages, expected);
        EXPECT_EQ(ReadBytes(Program() / "Old.qzd"), ok ? SavedText() : "old set-up");
        EXPECT_EQ(form->Closed(), ok);
    }
}

TEST_F(OpenFormTest, ASaveThatFailsIsReportedKeepsTheChooserAndLeavesNoFile) {
    // A folder stands where the file would go: no rename can replace it,
    // whoever runs the test.
    fs::create_directory(Program() / "taken.qzd");
    // A file inside the folder gives it contents that must survive the failed save.
    WriteBytes(Program() / "taken.qzd" / "inside", "x");
    const auto before = NamesIn(Program());
    // Answers the overwrite question, so the failure comes from the write itself and not from a
    // Cancel.
    Driver.OkCancelAnswers = {true};
    const auto form = Open(SetupFileSave);
    Type(*form, "taken");
    QTest::mouseClick(form->ComOpen, Qt::LeftButton);

    ASSERT_EQ(Driver.Messages.size(), 1u);
    // The folder's name matches the save name, so the overwrite question is still asked first.
    EXPECT_EQ(Driver.Messages[0].Title, "File Exists");
    // In the game's own box, the file named in the program folder, and why.
    ASSERT_EQ(Driver.Queries.size(), 1u);
    EXPECT_TRUE(Driver.Queries[0].Message.starts_with("Can't Save The Game Setup taken.qzd: it cannot be replaced ("))
        << Driver.Queries[0].Message;
    EXPECT_FALSE(form->Closed());
    EXPECT_EQ(NamesIn(Program()), before) << "no partial or temporary file left";
    EXPECT_EQ(ReadBytes(Program() / "taken.qzd" / "inside"), "x");
}

// Covers both replacing a file that exists and creating a new one in a folder that cannot be
// written to. The reported path is relative to the program folder.
TEST_F(OpenFormTest, ASaveIntoAReadOnlyFolderIsReportedAndKeepsTheOldFile) {
    if (RunningAsRoot()) GTEST_SKIP() << "running as root: a read-only folder does not stop writes";
    const fs::path locked = Program() / "locked";
    fs::create_directory(locked);
    WriteBytes(locked / "keep.qzd", "kept");
    // Read and search rights are kept, so the chooser can still open and list the folder.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

    for (const char* name : {"keep", "fresh"}) {
        SCOPED_TRACE(name);
        Driver.Queries.clear();
        // Answers the overwrite question for "keep"; "fresh" raises none, and that answer goes
        // unused.
        Driver.OkCancelAnswers = {true};
        const auto form = Open(SetupFileSave);
        OpenFolder(*form, QString::fromStdString(locked.string()));
        Type(*form, name);
        QTest::mouseClick(form->ComOpen, Qt::LeftButton);
        ASSERT_FALSE(Driver.Queries.empty());
        // Queries.back() is used because a message may come before the query.
        EXPECT_EQ(Driver.Queries.back().Message,
                  "Can't Save The Game Setup locked/" + std::string(name) + ".qzd: it cannot be written (Permission denied).");
        EXPECT_FALSE(form->Closed());
    }
    fs::permissions(locked, fs::perms::owner_all);
    // Exactly the old file remains, unchanged: the failed save left no temporary file and did not
    // truncate.
    EXPECT_EQ(NamesIn(locked), std::vector<std::string>{"keep.qzd"});
    EXPECT_EQ(ReadBytes(locked / "keep.qzd"), "kept");
}

TEST_F(OpenFormTest, LoadingRefusesWhatIsNoSetupFileOfTheKindAndStaysOpen) {
    WriteBytes(Program() / "other.orb", SavedText());
    fs::create_directory(Program() / "folder.qzd");
    const GameSetup before = Setup;
    // Refused: an empty name, a missing file, the other kind's extension, a folder carrying this
    // kind's extension, and a bare name with no matching file.
    for (const char* name : {"", "missing.qzd", "other.orb", "folder.qzd", "other"}) {
        SCOPED_TRACE(name);
        Driver.Messages.clear();
        const auto form = Open(SetupFileLoad);
        Type(*form, name);
        QTest::mouseClick(form->ComOpen, Qt::LeftButton);
        EXPECT_EQ(Driver.Messages, std::vector<ScriptedModalDriver::Message>{kInvalidLoad});
        EXPECT_FALSE(form->Closed());
    }
    // No refusal reached the load action, and the held setup kept every value.
    EXPECT_TRUE(Loads.empty());
    EXPECT_EQ(Setup, before);
    EXPECT_FALSE(fs::exists(Program() / "missing.qzd")) << "a refused load creates nothing";
}

TEST_F(OpenFormTest, AnUnreadableFileIsRefusedRatherThanReadAsEmpty) {
    if (RunningAsRoot()) GTEST_SKIP() << "running as root: file permissions do not stop reads";
    WriteBytes(Program() / "secret.qzd", SavedText());
    // The file exists with the right extension but cannot be opened, so the refusal comes from the
    // failed read.
    fs::permissions(Program() / "secret.qzd", fs::perms::none);
    const auto form = Open(SetupFileLoad);
    Type(*form, "secret.qzd");
    QTest::mouseClick(form->ComOpen, Qt::LeftButton);
    EXPECT_EQ(Driver.Messages, std::vector<ScriptedModalDriver::Message>{kInvalidLoad});
    EXPECT_FALSE(form->Closed());
    fs::permissions(Program() / "secret.qzd", fs::perms::owner_all);
}

TEST_F(OpenFormTest, ADoubleClickLoadsTheFileAndClosesTheChooser) {
    GameSetup saved = DefaultGameSetup(false);
    saved.RevolutionMode = 2;
    saved.Slots[4].Name = "From The File";
    // The capitals in the extension check that loading matches it regardless of case.
    WriteBytes(Program() / "Saved Game.QZD", FormatGameSetup(saved));

    const auto form = Open(SetupFileLoad);
    DoubleClickFile(*form, "Saved Game.QZD");
    EXPECT_TRUE(Driver.Messages.empty());
    EXPECT_TRUE(form->Closed());
    // The load action receives the full path, the folder joined with the listed name.
    EXPECT_EQ(Loads, std::vector<std::string>{(Program() / "Saved Game.QZD").string()});
    EXPECT_EQ(Setup.RevolutionMode, 2);
    EXPECT_EQ(Setup.Slots[4].Name, "From The File");
}

TEST_F(OpenFormTest, AHostileFileLoadsOnlyValuesInRange) {
    std::string hostile;
    // 70 lines, each a 20-digit number followed by 5000 'x' characters and CRLF, then two million
    // bare newlines.
    for (int line = 0; line < 70; ++line) hostile += "99999999999999999999 " + std::string(5000, 'x') + "\r\n";
    hostile += std::string(2'000'000, '\n');
    WriteBytes(Program() / "hostile.qzd", hostile);
    const auto form = Open(SetupFileLoad);
    Type(*form, "hostile.qzd");
    QTest::mouseClick(form->ComOpen, Qt::LeftButton);
    // The load is accepted, so the form closes; clamping, not refusal, keeps the values in range.
    EXPECT_TRUE(form->Closed());
    for (const SlotSetup& slot : Setup.Slots) {
        EXPECT_LE(slot.Ideology, MaxIdeologyIndex);
        EXPECT_LE(slot.Flag, MaxFlagNumber);
        EXPECT_LE(slot.Photo, MaxPhotoNumber);
        // Names may reach twice MaxSetupText, but no more.
        EXPECT_LE(slot.Name.size(), 2 * MaxSetupText);
    }
    EXPECT_TRUE(Setup.Difficulty == 1 || Setup.Difficulty == 2);
}

// Double-clicking an existing file in the save face goes through the same overwrite question as
// pressing Save.
TEST_F(OpenFormTest, ADoubleClickInTheSaveFaceAsksBeforeOverwriting) {
    WriteBytes(Program() / "listed.qzd", "old");
    Driver.OkCancelAnswers = {true};
    const auto form = Open(SetupFileSave);
    DoubleClickFile(*form, "listed.qzd");
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(Driver.Messages[0].Title, "File Exists");
    EXPECT_EQ(ReadBytes(Program() / "listed.qzd"), SavedText());
    EXPECT_TRUE(form->Closed());
}

TEST_F(OpenFormTest, DeleteRemovesExactlyTheChosenFileAndStaysOpen) {
    // Two names differing only in case. The list is sorted with capitals first, so the click picks
    // Old.QZD.
    WriteBytes(Program() / "Old.QZD", "capitals");
    WriteBytes(Program() / "Old.qzd", "lower case");
    const auto form = Open(SetupFileLoad);
    ClickFile(*form, "Old.QZD");
    EXPECT_EQ(form->TextFileName->text(), "Old.QZD");
    ASSERT_TRUE(form->ComDelete->isEnabled());

    QTest::mouseClick(form->ComDelete, Qt::LeftButton);
    EXPECT_TRUE(Driver.Messages.empty()) << "no question before a delete";
    EXPECT_FALSE(fs::exists(Program() / "Old.QZD"));
    EXPECT_EQ(ReadBytes(Program() / "Old.qzd"), "lower case");
    // After a delete the name box is cleared, Delete is disabled again and the list is reread, so
    // only the lower-case file is listed.
    EXPECT_EQ(form->TextFileName->text(), "");
    EXPECT_FALSE(form->ComDelete->isEnabled());
    EXPECT_EQ(Listed(*form->File1), QStringList{"Old.qzd"});
    EXPECT_FALSE(form->Closed());

    // The arrow keys choose as a click does; a file gone meanwhile is
    // reported and the list read again.
    form->File1->setFocus();
    // With no current item left, Down selects the first remaining entry and fills the name box, as
    // a click would.
    QTest::keyClick(form->File1, Qt::Key_Down);
    EXPECT_EQ(form->TextFileName->text(), "Old.qzd");
    fs::remove(Program() / "Old.qzd");
    // The file chosen was removed behind the form. The delete fails with one message, and the list
    // reread from disk is empty.
    QTest::mouseClick(form->ComDelete, Qt::LeftButton);
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_NE(Driver.Messages[0].Text.find("Can't Delete"), std::string::npos) << Driver.Messages[0].Text;
    EXPECT_TRUE(Listed(*form->File1).isEmpty());
}

// Opening a folder moves the file list with it, and a save lands in whichever folder is open when
// Save is pressed.
TEST_F(OpenFormTest, TheFileListFollowsTheFolderAndSavesGoThere) {
    const fs::path sub = Program() / "setups";
    fs::create_directory(sub);
    WriteBytes(sub / "there.qzd", "");
    const auto form = Open(SetupFileSave);
    OpenFolder(*form, QString::fromStdString(sub.string()));
    EXPECT_EQ(form->Dir1->Path().toStdString(), sub.string());
    EXPECT_EQ(Listed(*form->File1), QStringList{"there.qzd"});

    // Back up through the chain of folders to the program folder.
    OpenFolder(*form, QString::fromStdString(Program().string()));
    EXPECT_EQ(form->File1->Path().toStdString(), Program().string());
    OpenFolder(*form, QString::fromStdString(sub.string()));
    Type(*form, "new");
    QTest::mouseClick(form->ComOpen, Qt::LeftButton);
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(ReadBytes(sub / "new.qzd"), SavedText());
}

// Each folder fails to open with one message naming it, and the folder and file list shown before
// stay in place.
TEST_F(OpenFormTest, AFolderThatCannotBeReadShowsTheErrorAndKeepsThePreviousOne) {
    const fs::path gone = Program() / "gone";
    const fs::path locked = Program() / "locked";
    fs::create_directory(gone);
    fs::create_directory(locked);
    WriteBytes(Program() / "here.qzd", "");
    const auto form = Open(SetupFileLoad);
    // Removed after the form opened, so its entry is still listed but no longer exists.
    fs::remove(gone);

    std::vector<fs::path> unreadable = {gone};
    // The unreadable-folder case runs only when permissions can stop the test.
    if (!RunningAsRoot()) {
        fs::permissions(locked, fs::perms::none);
        unreadable.push_back(locked);
    }
    for (const fs::path& folder : unreadable) {
        SCOPED_TRACE(folder.string());
        Driver.Messages.clear();
        OpenFolder(*form, QString::fromStdString(folder.string()));
        ASSERT_EQ(Driver.Messages.size(), 1u);
        EXPECT_NE(Driver.Messages[0].Text.find(folder.string()), std::string::npos) << Driver.Messages[0].Text;
        EXPECT_EQ(form->Dir1->Path().toStdString(), Program().string());
        EXPECT_EQ(Listed(*form->File1), QStringList{"here.qzd"});
    }
    // Restores the permissions in every case, including when they were never changed.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(OpenFormTest, ADriveThatCannotBeReadKeepsThePreviousDriveAndFolder) {
    const auto form = Open(SetupFileLoad);
    // Replaces the drive list with the real root and a root that does not exist, then points the
    // selector at the current folder's drive.
    form->Drive1->SetDrives({"/", "/no-such-root-of-a-file-system/"});
    form->Drive1->SetDriveOf(form->Dir1->Path());
    // Setting the index and emitting activated together stand for a player choosing the entry.
    form->Drive1->setCurrentIndex(1);
    emit form->Drive1->activated(1);
    ASSERT_EQ(Driver.Messages.size(), 1u);
    EXPECT_EQ(form->Drive1->Drive(), "/");
    EXPECT_EQ(form->Dir1->Path().toStdString(), Program().string());

    // The machine's own root opens.
    Driver.Messages.clear();
    form->Drive1->setCurrentIndex(0);
    emit form->Drive1->activated(0);
    EXPECT_TRUE(Driver.Messages.empty());
    // Opening the root drive moves the folder list to "/" itself.
    EXPECT_EQ(form->Dir1->Path(), "/");
}

TEST_F(OpenFormTest, CancelClosesWithoutWritingOrLoading) {
    // Runs both faces in turn. Loads must still be empty after each, so neither Cancel reached the
    // load action.
    for (const int mode : {SetupFileSave, SetupFileLoad}) {
        const auto before = NamesIn(Program());
        const auto form = Open(mode);
        Type(*form, "anything");
        QTest::mouseClick(form->ComCancel, Qt::LeftButton);
        EXPECT_TRUE(form->Closed());
        EXPECT_EQ(NamesIn(Program()), before);
        EXPECT_TRUE(Loads.empty());
    }
}

// Acts on the chooser once it is up; a chooser still open after a few seconds
// fails the test and is closed, so the program never hangs.
class WhileChooserOpen {
public:
    // Polls every millisecond and arms a five-second guard. Both timers fire from within the event
    // loop that runs while the button click that opened the chooser is still in progress.
    explicit WhileChooserOpen(std::function<void(OpenForm&)> act) : Act(std::move(act)) {
        Poll.setInterval(1);
        QObject::connect(&Poll, &QTimer::timeout, [this] {
            OpenForm* form = Find();
            if (!form) return;
            // Stopped before acting, so the action runs once and the destructor can tell that the
            // chooser appeared.
            Poll.stop();
            Act(*form);
        });
        Guard.setSingleShot(true);
        QObject::connect(&Guard, &QTimer::timeout, [] {
            if (OpenForm* form = Find()) {
                ADD_FAILURE() << "the chooser is still open";
                // Closing the chooser lets the blocked button click return, so the test fails
                // instead of hanging.
                form->close();
            }
        });
        Poll.start();
        Guard.start(5000);
    }
    ~WhileChooserOpen() { EXPECT_FALSE(Poll.isActive()) << "the chooser never showed"; }

private:
    // Only a visible chooser counts, so one already closed but not yet destroyed is not acted on.
    static OpenForm* Find() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<OpenForm*>(widget); form && form->isVisible()) return form;
        }
        return nullptr;
    }
    std::function<void(OpenForm&)> Act;
    QTimer Poll, Guard;
};

TEST_F(OpenFormTest, TheNewGameDialogsSaveAndLoadButtonsOpenTheChooser) {
    // Other tests put their own chooser in its place.
    NewGameForm::SetSetupFileChooser(ShowSetupFileChooserFor);
    NewGameForm dialog;
    dialog.show();
    // Choosing expert sets difficulty 2, and the setup at this point is what the saved file must
    // hold.
    QTest::mouseClick(dialog.OptionDifficultyExpert, Qt::LeftButton);
    ASSERT_EQ(dialog.Setup().Difficulty, 2);
    const GameSetup saved = dialog.Setup();
    {
        // Spaces around the name are trimmed, so the file written is "dialog set-up.qzd" in the
        // program folder.
        WhileChooserOpen act([](OpenForm& form) {
            EXPECT_EQ(form.Label3->text(), "Save A New Game Setup:");
            form.TextFileName->setText("  dialog set-up ");
            QTest::mouseClick(form.ComOpen, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.ComSave, Qt::LeftButton);
    }
    // SetupFileMode is a global the dialog sets: 0 after a save, 1 after a load.
    EXPECT_EQ(SetupFileMode, 0);
    EXPECT_EQ(ReadBytes(Program() / "dialog set-up.qzd"), FormatGameSetup(saved));

    // Switching to normal difficulty first means only the load can restore difficulty 2.
    QTest::mouseClick(dialog.OptionDifficultyNormal, Qt::LeftButton);
    ASSERT_EQ(dialog.Setup().Difficulty, 1);
    {
        WhileChooserOpen act([](OpenForm& form) {
            EXPECT_EQ(form.Label3->text(), "Load A Saved Game Setup:");
            form.TextFileName->setText("dialog set-up.qzd");
            QTest::mouseClick(form.ComOpen, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.ComLoad, Qt::LeftButton);
    }
    EXPECT_EQ(SetupFileMode, 1);
    EXPECT_EQ(dialog.Setup(), saved);
    // After the load the expert option reads -1, showing that the dialog displays the loaded
    // difficulty.
    EXPECT_EQ(dialog.OptionDifficultyExpert->Value(), -1);
    dialog.close();
}

}  // namespace
