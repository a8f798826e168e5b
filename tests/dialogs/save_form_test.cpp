/*
 * Drives the save, load and surrender chooser through each of its faces and checks its captions,
 * the options it shows, the files it writes into the program folder and the answer globals it
 * leaves behind. Show sets SaveFormMode, arms a WhileModal actor that runs the test's lambda on
 * the open "SaveForm" window, and then calls ShowSaveForm. The lambda clicks and types through
 * QTest. The checks that follow Show read the globals and files once the dialog has finished.
 * Message boxes and queries go to the scripted Boxes driver, so their texts can be compared. SetUp
 * resets every answer global, so each test starts from the same state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogs/save_form.h"
#include "modal_box_fixture.h"
#include "platform/push_button.h"
#include "platform/twips.h"
#include "rules/dialog_answers.h"
#include "rules/game_fixture.h"
#include "rules/modal_driver.h"
#include "rules/new_world_deal.h"

namespace {
namespace fs = std::filesystem;

// Converts a twip measure to whole pixels, so layout constants given in twips can be compared with
// widget coordinates.
int Px(int twips) { return TwipsToPixelsRounded(twips); }

// Reads in binary mode, so CR LF pairs come back exactly as stored. A file that cannot be opened
// yields an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Truncates first, so the file holds only `text`. Binary mode writes "\r\n" byte for byte.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Clicks 8 px from the left edge at mid-height rather than at the centre QTest uses by default.
// The ASSERT returns only from this helper on a null option, and the calling test carries on.
void Click(QRadioButton* option) {
    ASSERT_TRUE(option);
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
}

// The options the face shows, top to bottom: caption and row.
std::vector<std::pair<QString, int>> ShownOptions(const SaveForm& form) {
    // Hidden and null options are skipped, so only what the face actually lists is compared.
    std::vector<std::pair<QString, int>> shown;
    for (const auto& option : form.OptionSaveGames) {
        // The first row's top is at 1575 twips and rows are 330 twips apart. An option at y =
        // Px(1575) + 2 * Px(330) therefore reports row 2.
        if (option && !option->isHidden())
            shown.emplace_back(option->text(), (option->y() - Px(1575)) / Px(330));
    }
    return shown;
}

class SaveFormTest : public GameFixture {
protected:
    // Generals 1 to 3 are entered before the new world is set up. The globals are reset
    // afterwards, so leftovers from an earlier test cannot change which face or page appears.
    void SetUp() override {
        GameFixture::SetUp();
        InstallModalDriver(&Boxes);
        for (int s : {1, 2, 3}) Enter(s);
        SetUpNewWorld();
        SaveFormOk = 0;
        SaveFormChoice = 0;
        InternetDialogMode = 1;
        SurrenderConfirm = 0;
        OnlineSaveSlot = 0;
        AllowSurrenders = -1;
        CurrentPlayer = 1;
    }
    // The driver is removed before the base teardown, so later tests do not send boxes to this
    // fixture's recorder.
    void TearDown() override {
        InstallModalDriver(nullptr);
        InternetMode = 0;
        GameFixture::TearDown();
    }

    // Shows face `face`; `act` runs on the open dialog.
    void Show(std::int16_t face, std::function<void(SaveForm&)> act, bool mustShow = true) {
        // The face must be set before ShowSaveForm, which reads it to pick the captions and
        // options.
        SaveFormMode = face;
        WhileModal actor(
            "SaveForm",
            [act](QWidget& window) {
                // Pending events are flushed first, so show, layout and focus changes have taken
                // effect before `act` inspects the form.
                QApplication::processEvents();
                act(static_cast<SaveForm&>(window));
            },
            [](QWidget& window) { window.close(); }, mustShow);
        ShowSaveForm();
    }

    // Every file lives in the fixture's temporary folder, so tests never touch a real program
    // folder.
    fs::path File(const std::string& name) const { return Folder.Path() / name; }

    ScriptedModalDriver Boxes;
};
}  // namespace

TEST_F(SaveFormTest, SaveFaceListsEightSlotsAndSavesTheGameBeforeNamingTheSlot) {
    // The second slot holds only spaces, so it must be listed as "Blank" like the five slots the
    // file does not reach.
    WriteAll(File("savedgamenames.svd"), "Alpha War\r\n   \r\nThird & Last\r\n");
    Show(SaveLocalGameFace, [&](SaveForm& form) {
        EXPECT_EQ(form.Label2->text(), "Save A Local Game");
        EXPECT_EQ(form.Label7->text(), "Choose a place to save the game, then give it a name:");
        const std::vector<std::pair<QString, int>> expected{
            {"Alpha War", 0}, {"Blank", 1}, {"Third && Last", 2}, {"Blank", 3},
            {"Blank", 4},     {"Blank", 5}, {"Blank", 6},          {"Blank", 7}};
        EXPECT_EQ(ShownOptions(form), expected);
        EXPECT_TRUE(form.Text_Save->isVisible());
        EXPECT_EQ(form.Text_Save->text(), "Alpha War");
        EXPECT_EQ(form.Text_Save->maxLength(), 30);
        // The face opens on slot 1, with the name field holding that slot's name.
        EXPECT_EQ(SaveFormChoice, 1);

        Click(form.OptionSaveGames[5]);
        // SaveFormChoice is 1-based, so option element 5 is slot 6.
        EXPECT_EQ(SaveFormChoice, 6);
        EXPECT_EQ(form.Text_Save->text(), "Blank");
        QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
        // The "Blank" name is refused with one message. The form stays open and no game file is
        // written for slot 6.
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_EQ(Boxes.Messages[0].Text, "Invalid Saved Game Name.");
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(fs::exists(File("savednormalgame.006")));

        // Typing replaces the whole name.
        QApplication::processEvents();
        // Focus is back in the name field after the refusal, so the keystrokes that follow reach
        // it.
        EXPECT_TRUE(form.Text_Save->hasFocus());
        QTest::keyClicks(form.Text_Save, "Siege Of Paris ");
        EXPECT_EQ(form.Text_Save->text(), "Siege Of Paris ");
        QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
    });
    EXPECT_EQ(SaveFormOk, -1);
    EXPECT_EQ(SaveFormChoice, 6);
    // The names file is rewritten as exactly eight CR LF lines. Slot 2's spaces are written back
    // as an empty line, and the new name keeps its trailing space.
    EXPECT_EQ(ReadAll(File("savedgamenames.svd")),
              "Alpha War\r\n   \r\nThird & Last\r\n\r\n\r\nSiege Of Paris \r\n\r\n\r\n");
    EXPECT_TRUE(fs::exists(File("savednormalgame.006")));
    // Exactly one sound, wave 103, is played across the whole exchange.
    EXPECT_EQ(Sound.Waves, std::vector<int>{103});
}

TEST_F(SaveFormTest, SaveFaceRefusesBlankNamesButNotSmallLetters) {
    struct Case {
        const char* Typed;
        bool Accepted;
    };
    // Names that are empty, all spaces, or "Blank" with trailing spaces are refused. The lowercase
    // "blank" is accepted, so the comparison is case-sensitive.
    const Case cases[] = {{"", false}, {"    ", false}, {"Blank", false}, {"Blank   ", false}, {"blank", true}};
    for (const Case& c : cases) {
        Boxes.Messages.clear();
        // Slot 1's game file is removed before each case, so its existence afterwards shows
        // whether this case saved.
        fs::remove(File("savednormalgame.001"));
        Show(SaveLocalGameFace, [&](SaveForm& form) {
            form.Text_Save->setText(c.Typed);
            QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
            // A refused name leaves the form open, so Cancel closes it and SaveFormOk must come
            // back 0.
            if (form.isVisible()) QTest::mouseClick(form.SaveLoadCancel, Qt::LeftButton);
        });
        EXPECT_EQ(SaveFormOk, c.Accepted ? -1 : 0) << '"' << c.Typed << '"';
        EXPECT_EQ(Boxes.Messages.size(), c.Accepted ? 0u : 1u) << (Boxes.Messages.empty() ? "" : Boxes.Messages[0].Text);
        EXPECT_EQ(fs::exists(File("savednormalgame.001")), c.Accepted) << '"' << c.Typed << '"';
    }
    // Index 1 of the list is slot 1. Only the last, accepted case wrote a name there.
    EXPECT_EQ(ReadSlotNames(File("savedgamenames.svd").string())[1], "blank");
}

TEST_F(SaveFormTest, AFailedSaveShowsWhyAndLeavesTheSlotAsItWas) {
    WriteAll(File("savedgamenames.svd"), "Old Game\r\n");
    // A slot file that cannot be replaced (a folder with something in it).
    fs::create_directories(File("savednormalgame.001") / "inside");
    Show(SaveLocalGameFace, [&](SaveForm& form) {
        form.Text_Save->setText("New Game");
        QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
        EXPECT_TRUE(Boxes.Messages.empty());
        // The failure comes back as a query naming the slot file, not as a plain message.
        EXPECT_EQ(Boxes.Queries.size(), 1u);
        if (!Boxes.Queries.empty()) {
            EXPECT_TRUE(Boxes.Queries[0].Message.starts_with("The saved game savednormalgame.001 cannot be saved: it "))
                << Boxes.Queries[0].Message;
        }
        EXPECT_TRUE(form.isVisible());
        // The caption and the names file keep the old name, so a failed save changes neither.
        EXPECT_EQ(form.OptionSaveGames[0]->text(), "Old Game");
        QTest::mouseClick(form.SaveLoadCancel, Qt::LeftButton);
    });
    EXPECT_EQ(SaveFormOk, 0);
    EXPECT_EQ(ReadAll(File("savedgamenames.svd")), "Old Game\r\n");
    EXPECT_TRUE(fs::is_directory(File("savednormalgame.001") / "inside"));
}

TEST_F(SaveFormTest, LoadFacesCloseAtOnceWhenNoSlotHoldsAGame) {
    struct Case {
        const char* What;
        std::int16_t Face;
        std::int16_t Internet;
        const char* File;
        // With nullptr the file is removed and not rewritten, so the face meets a missing file.
        const char* Text;  // nullptr: no file
        std::int16_t DialogModeAfter;
    };
    const Case cases[] = {
        {"local, no file", LoadLocalGameFace, 0, "savedgamenames.svd", nullptr, 1},
        {"local, only Blank", LoadLocalGameFace, 0, "savedgamenames.svd", "Blank\r\n  Blank \r\n  \r\n", 1},
        {"internet, only Blank", LoadInternetGameFace, 1, "savedorbalnames.svd", "\r\nBlank\r\n", 0},
    };
    for (const Case& c : cases) {
        Boxes.Messages.clear();
        InternetMode = c.Internet;
        InternetDialogMode = 1;
        // SaveFormOk is preset to -1, so reading 0 afterwards proves the face set it.
        SaveFormOk = -1;
        fs::remove(File(c.File));
        if (c.Text) WriteAll(File(c.File), c.Text);
        Show(
            c.Face, [](SaveForm& form) { ADD_FAILURE() << "still open"; form.close(); }, false);
        EXPECT_EQ(Boxes.Messages, (std::vector<ScriptedModalDriver::Message>{{"No Games To Load Yet!", "Zarvania"}}))
            << c.What;
        EXPECT_EQ(SaveFormOk, 0) << c.What;
        // Only the internet case clears InternetDialogMode. The local cases leave it at 1.
        EXPECT_EQ(InternetDialogMode, c.DialogModeAfter) << c.What;
        // The names file exists afterwards even when it was missing, because reading creates it.
        EXPECT_TRUE(fs::exists(File(c.File))) << c.What;
    }
}

TEST_F(SaveFormTest, LoadFaceAnswersTheChosenSlotAndRefusesABlankOne) {
    InternetMode = 1;
    // Slot 1 is empty and slot 2 holds "Campaign".
    WriteAll(File("savedorbalnames.svd"), "\r\nCampaign\r\n");
    Show(LoadInternetGameFace, [&](SaveForm& form) {
        EXPECT_EQ(form.Label2->text(), "Load A Orbalon Game ");
        EXPECT_FALSE(form.Text_Save->isVisible());
        // The face starts on slot 1, which holds no game, so OK is refused with a message and the
        // form stays open.
        QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
        EXPECT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_TRUE(form.isVisible());
        Click(form.OptionSaveGames[1]);
        QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
    });
    // Choosing element 1 answers slot 2, both as SaveFormChoice and as OnlineSaveSlot.
    // InternetDialogMode stays 1.
    EXPECT_EQ(SaveFormOk, -1);
    EXPECT_EQ(SaveFormChoice, 2);
    EXPECT_EQ(OnlineSaveSlot, 2);
    EXPECT_EQ(InternetDialogMode, 1);
}

TEST_F(SaveFormTest, InternetSaveWritesTheGameAndDropsTheSlotsOldRankFile) {
    InternetMode = 1;
    SendRankings = 0;
    // Rank files for slots 3 and 4 exist beforehand. Saving into slot 3 must delete only the slot
    // 3 file.
    WriteAll(File("savedrankinfo.003"), "old ranks");
    WriteAll(File("savedrankinfo.004"), "other slot");
    Show(SaveInternetGameFace, [&](SaveForm& form) {
        EXPECT_EQ(form.Label2->text(), "Save A Orbalon Game");
        Click(form.OptionSaveGames[2]);
        QApplication::processEvents();
        QTest::keyClicks(form.Text_Save, "Net War");
        QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
    });
    EXPECT_EQ(SaveFormOk, -1);
    EXPECT_EQ(OnlineSaveSlot, 3);
    EXPECT_FALSE(fs::exists(File("savedrankinfo.003")));
    EXPECT_TRUE(fs::exists(File("savedrankinfo.004")));
    EXPECT_TRUE(fs::exists(File("savedorbalgame.003")));
    EXPECT_EQ(ReadAll(File("savedorbalnames.svd")), "\r\n\r\nNet War\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_FALSE(fs::exists(File("savedgamenames.svd")));
}

TEST_F(SaveFormTest, SurrenderListsTheOtherGeneralsInNumberOrder) {
    struct Case {
        const char* What;
        std::vector<int> InPlay;
        std::int16_t Current;
        std::vector<std::pair<QString, int>> Options;
        // An option element is the general's number minus one. Element 5 is general 6, and element
        // 8 is the "All Players" option, answered as 9.
        int Pick;  // option element to click, -1 none
        int OkPresses;
        std::int16_t Choice;
    };
    // Three cases: a single other general, who is chosen at once and answered as 5; one general
    // picked from several; and all of them, which needs a second OK press.
    const Case cases[] = {
        {"one other general", {2, 5}, 2, {{"Echo", 0}}, -1, 1, 5},
        {"three others, one of them chosen",
         {1, 2, 3, 6},
         2,
         {{"Alpha", 0}, {"Charlie", 1}, {"Foxtrot", 2}, {"- All Players -", 3}},
         5,
         1,
         6},
        {"three others, all of them", {1, 2, 3, 6}, 2, {{"Alpha", 0}, {"Charlie", 1}, {"Foxtrot", 2}, {"- All Players -", 3}}, 8, 2, 9},
    };
    for (const Case& c : cases) {
        // Every general is marked out before this case's generals are entered, so earlier cases
        // cannot add options.
        for (int s = 1; s <= MaxGenerals; ++s) Players[s].Status = PlayerOut;
        for (int s : c.InPlay) Enter(s);
        CurrentPlayer = c.Current;
        Sound.Waves.clear();
        Show(SurrenderFace, [&](SaveForm& form) {
            EXPECT_EQ(form.Label2->text(), "Surrender!");
            EXPECT_EQ(form.Label7->text(), "Surrender to Whom?");
            EXPECT_EQ(ShownOptions(form), c.Options) << c.What;
            // With one other general, the choice is already that general's number. Otherwise it
            // starts at 1.
            EXPECT_EQ(SaveFormChoice, c.Options.size() == 1 ? 5 : 1) << c.What;
            if (c.Pick >= 0) Click(form.OptionSaveGames[c.Pick]);
            // Each OK press before the last must land on the confirmation page: options hidden,
            // the surrender-all label shown and the question caption set.
            for (int press = 1; press < c.OkPresses; ++press) {
                QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
                EXPECT_TRUE(form.isVisible());
                EXPECT_TRUE(ShownOptions(form).empty());
                EXPECT_TRUE(form.LabelSurrenderAll->isVisible());
                EXPECT_EQ(form.Label7->text(), "Are You Sure You Want To Surrender?");
            }
            QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
        });
        EXPECT_EQ(SaveFormOk, -1) << c.What;
        EXPECT_EQ(SaveFormChoice, c.Choice) << c.What;
        // Each OK press plays exactly one sound.
        EXPECT_EQ(Sound.Waves.size(), static_cast<std::size_t>(c.OkPresses)) << c.What;
    }
}

TEST_F(SaveFormTest, SurrenderWithoutAChoiceWarnsAtOnceAndAnswersAll) {
    // With AllowSurrenders at 0, the face skips the list, opens straight on the confirmation page
    // and answers 9 (all).
    AllowSurrenders = 0;
    for (const std::int16_t internet : {0, 1}) {
        InternetMode = internet;
        SurrenderConfirm = 0;
        OnlineSaveSlot = 4;
        CurrentPlayer = 3;
        Show(SurrenderFace, [&](SaveForm& form) {
            EXPECT_EQ(form.Label7->text(), "Are You Sure You Want To Surrender?");
            EXPECT_TRUE(form.LabelSurrenderAll->isVisible());
            EXPECT_TRUE(form.LabelSurrenderAll->text().endsWith("\n\nWorst of all, you will be out of the game!"));
            EXPECT_TRUE(ShownOptions(form).empty());
            QTest::mouseClick(form.SaveLoadOK, Qt::LeftButton);
        });
        EXPECT_EQ(SaveFormOk, -1) << internet;
        EXPECT_EQ(SaveFormChoice, 9) << internet;
        // OnlineSaveSlot keeps its preset 4, so a surrender does not touch the save slot.
        EXPECT_EQ(OnlineSaveSlot, 4) << internet;
        // Only internet play records who surrendered to whom, sets SurrenderConfirm to 2 and
        // disables continent viewing.
        if (internet) {
            EXPECT_EQ(SurrenderFrom, 3);
            EXPECT_EQ(SurrenderTo, 9);
            EXPECT_EQ(SurrenderConfirm, 2);
            EXPECT_FALSE(View.ContinentsEnabled);
        } else {
            EXPECT_EQ(SurrenderConfirm, 0);
        }
    }
}

// Cancel and closing the window must act the same: answer 0, set SurrenderConfirm to 1 and clear
// InternetDialogMode.
TEST_F(SaveFormTest, CancelOrClosingAnswersNoAndInInternetPlayCancelsTheSurrender) {
    InternetMode = 1;
    for (const bool byButton : {true, false}) {
        SurrenderConfirm = 0;
        InternetDialogMode = 1;
        Show(SurrenderFace, [&](SaveForm& form) {
            if (byButton) {
                QTest::mouseClick(form.SaveLoadCancel, Qt::LeftButton);
            } else {
                form.close();
            }
        });
        EXPECT_EQ(SaveFormOk, 0) << byButton;
        EXPECT_EQ(SurrenderConfirm, 1) << byButton;
        EXPECT_EQ(InternetDialogMode, 0) << byButton;
    }
}
