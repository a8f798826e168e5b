// Files the game cannot save, as a player meets them in the assembled
// program with its real boxes: each is told in the game's own box over the
// world map, naming the file as the game names it in its folder, with the
// system's reason.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "assembled_program.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/save_form.h"
#include "dialogs/turn_form.h"
#include "dialogs/zarvan_query.h"
#include "rules/hall_of_fame.h"
#include "support/files_cannot_grow.h"
#include "worldmap/world_map_menus.h"

namespace {
namespace fs = std::filesystem;

class ProgramFileBoxes : public AssembledProgramTest {
protected:
    ProgramFileBoxes() : AssembledProgramTest(true) {}

    // Save Game from the Game menu: slot 1 named `name` and OK, the disk
    // full meanwhile when `full`; the chooser closed if it stayed up.
    void SaveGame(const QString& name, bool full) {
        const MenuPick pick(Window->Menus->MenuFileSave);
        const WhileModal chooser(
            "SaveForm",
            [name, full](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                QRadioButton* slot = form.OptionSaveGames[0];
                QTest::mouseClick(slot, Qt::LeftButton, {}, QPoint(8, slot->height() / 2));
                form.Text_Save->setText(name);
                {
                    const std::unique_ptr<FilesCannotGrow> disk = full ? std::make_unique<FilesCannotGrow>() : nullptr;
                    EXPECT_TRUE(!disk || disk->Limited);
                    ClickThroughWindow(form.SaveLoadOK);
                }
                if (form.isVisible()) ClickThroughWindow(form.SaveLoadCancel);
            },
            [](QWidget& window) { window.close(); });
        ClickThroughWindow(Window->ComMenuFile);
    }

    BoxAnswerer Answerer;
};

TEST_F(ProgramFileBoxes, AFileThatCannotBeSavedIsToldInTheGamesBoxOverTheMap) {
    // A local game, general 1's turn begun.
    StartLocalGame();
    ClickThroughWindow(Window->ComLocalTurn);
    ASSERT_EQ(GameRunning, -1);
    ASSERT_TRUE(Window->ComMenuFile->isEnabled());
    struct Case {
        const char* What;
        std::function<void()> Act;
        std::string Told;
    };
    const Case cases[] = {
        {"a game saved on a full disk", [this] { SaveGame("First War", true); },
         "The saved game savednormalgame.001 cannot be saved: it cannot be written (File too large)."},
        {"a game saved whose slot's name cannot be kept",
         [this] {
             // A folder stands where the names go: no rename replaces it.
             fs::remove(Folder.Path() / "savedgamenames.svd");
             fs::create_directories(Folder.Path() / "savedgamenames.svd" / "inside");
             SaveGame("Second War", false);
         },
         "The game is saved, but its name could not be written to savedgamenames.svd: it cannot be replaced (Is a "
         "directory)."},
        {"the hall of fame, new, on a full disk",
         [this] {
             const MenuPick pick(Window->Menus->MenuFileScores);
             // Its Okay once the box over it has been answered.
             const WhileModal hall(
                 "TurnForm",
                 [](QWidget& window) {
                     auto* form = static_cast<TurnForm*>(&window);
                     auto* poll = new QTimer(form);
                     QObject::connect(poll, &QTimer::timeout, form, [form, poll] {
                         for (QWidget* widget : QApplication::topLevelWidgets())
                             if (widget->isVisible() && qobject_cast<Zarvan_Query*>(widget)) return;
                         poll->stop();
                         ClickThroughWindow(form->ComOkayWin);
                     });
                     poll->start(5);
                 },
                 [](QWidget& window) { window.close(); });
             const FilesCannotGrow disk;
             EXPECT_TRUE(disk.Limited);
             ClickThroughWindow(Window->ComMenuFile);
         },
         "The hall of fame emperors.hof cannot be written: it cannot be written (File too large)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Answerer.Seen.clear();
        bool gameBox = false;
        bool overTheMap = false;
        Answerer.Inspect = [&](QWidget& box) {
            gameBox = qobject_cast<Zarvan_Query*>(&box) != nullptr;
            overTheMap = Window->frameGeometry().contains(box.frameGeometry());
        };
        c.Act();
        ASSERT_EQ(Answerer.Seen.size(), 1u);
        EXPECT_EQ(Answerer.Seen[0].Text, c.Told);
        EXPECT_TRUE(Answerer.Seen[0].TookInput);
        EXPECT_TRUE(gameBox) << "the game's own box";
        EXPECT_TRUE(overTheMap);
    }
    EXPECT_FALSE(fs::exists(Folder.Path() / "emperors.hof"));
    EXPECT_TRUE(fs::exists(Folder.Path() / "savednormalgame.001")) << "the second save";
}

}  // namespace
