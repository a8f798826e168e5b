// Whole games played through the program's own windows offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "assembled_program.h"
#include "continentmap/count_map.h"
#include "continentmap/continent_map_state.h"
#include "dialogs/game_setup_file.h"
#include "dialogs/initial_form.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "dialogs/turn_form.h"
#include "platform/form_dressing.h"
#include "rules/app_state.h"
#include "rules/fixture_world.h"
#include "rules/game_state.h"
#include "rules/hall_of_fame.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"
#include "worldmap/command_bar.h"
#include "worldmap/cont_map.h"

namespace {

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

class WholeGame : public AssembledProgramTest {
protected:
    // Remembers a set-up whose first slot is a computer general, as a set-up
    // file from another player can hold; the dialog itself keeps slot 1 human.
    void RememberFirstSlotAsComputer() {
        GameSetup setup = DefaultGameSetup(false);
        setup.Slots[0].Type = TypeComputer;
        std::string fault;
        ASSERT_TRUE(SaveGameSetupFile(PreferencesFilePath(false), setup, fault)) << fault;
    }

    // The program starts in Blitz; the bar's button switches it.
    void SetBlitzOn() {
        ASSERT_EQ(Window->ComBlitz->Caption(), "Blitz On");
        Click(Window->ComBlitz);
        ASSERT_EQ(BlitzOn, 0);
        ASSERT_EQ(Window->ComBlitz->Caption(), "Blitz Off");
        Click(Window->ComBlitz);
        ASSERT_EQ(BlitzOn, -1);
        ASSERT_EQ(Window->ComBlitz->Caption(), "Blitz On");
    }

    bool BarIs(ButtonState state) const {
        const MainButtonState s = GetMainButtonState(state);
        return Window->ComPass->isEnabled() == (s.PassEnabled != 0) &&
               Window->ComNewLocalGame->isEnabled() == (s.NewLocalGameEnabled != 0) &&
               Window->ComSurrender->isEnabled() == (s.SurrenderEnabled != 0);
    }

    static std::string HallOfFame() {
        std::ifstream file(HallOfFameFilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The winner screen answered as a player would.
    static WhileModal AnswerWinnerScreen() {
        return WhileModal(
            "TurnForm",
            [](QWidget& window) {
                auto& form = static_cast<TurnForm&>(window);
                Click(form.ImageWin);
                Click(form.ComOkayWin);
            },
            [](QWidget& window) { window.close(); });
    }

};

TEST_F(WholeGame, EightComputerGeneralsPlayFromNewGameToTheHallOfFame) {
    ASSERT_EQ(AppPath, Folder.Path().string());
    RememberFirstSlotAsComputer();
    ASSERT_TRUE(BarIs(ButtonsNoGame));
    SetBlitzOn();
    {
        const WhileModal winnerScreen = AnswerWinnerScreen();
        const WhileModal newGame(
            "NewGameForm",
            [](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                for (int k = 2; k < SetupSlots; ++k) Click(form.CheckPlayer[k]);
                for (int k = 0; k < SetupSlots; ++k) {
                    EXPECT_EQ(form.CheckPlayer[k]->Value(), 1) << k;
                    EXPECT_EQ(form.LabelIndType[k]->text(), "Computer") << k;
                }
                Click(form.ComOkay);
            },
            [](QWidget& window) { window.close(); });
        Click(Window->ComNewLocalGame);
        // The first general is a computer: his turn ran at once. Pass if
        // the loop stopped anywhere short of the end.
        for (int pass = 0; pass < 3 && GameRunning != 0 && Window->ComPass->isEnabled(); ++pass)
            Click(Window->ComPass);
    }
    ASSERT_FALSE(Boxes.Queries.empty());
    const std::string hail = Boxes.Queries.front().Message;
    const std::string head = "CONGRATULATIONS, Emperor ";
    ASSERT_EQ(hail.rfind(head, 0), 0u) << hail;
    const std::string winnerName = hail.substr(head.size(), hail.size() - head.size() - 1);
    EXPECT_EQ(Boxes.Queries.back().Message, "Thanks For Playing\r\nZarvania!");
    EXPECT_EQ(HallOfFameFilePath(), (Folder.Path() / "emperors.hof").string());
    EXPECT_NE(HallOfFame().find(winnerName), std::string::npos) << winnerName;
    EXPECT_EQ(GameRunning, 0);
    EXPECT_TRUE(BarIs(ButtonsNoGame));
    EXPECT_TRUE(Window->ComNewLocalGame->isEnabled());
}

TEST_F(WholeGame, AHumanAmongComputersAssignsAttacksAndOccupiesThroughTheContinentWindow) {
    SetBlitzOn();
    {
        const WhileModal newGame(
            "NewGameForm",
            [](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                for (int k = 2; k < SetupSlots; ++k) Click(form.CheckPlayer[k]);
                EXPECT_EQ(form.LabelIndType[0]->text(), "Human");
                // Every country dealt: he earns new armies from his first turn.
                Click(form.OptionAllConquered);
                Click(form.ComOkay);
            },
            [](QWidget& window) { window.close(); });
        Click(Window->ComNewLocalGame);
    }
    // Slot 1 is the human and plays first: his panel waits for him.
    ASSERT_EQ(GameRunning, -1);
    ASSERT_EQ(CurrentPlayer, 1);
    ASSERT_TRUE(Window->ComLocalTurn->isVisibleTo(Window));
    Click(Window->ComLocalTurn);
    ASSERT_TRUE(BarIs(ButtonsLocalTurn));
    ASSERT_GT(NewArmies, 0);

    // The army pointer leads to a continent where he holds a country.
    ASSERT_TRUE(Window->LabelPoint->isVisibleTo(Window));
    Click(Window->LabelPoint);
    CountMap* map = LoadedCountMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isVisible());
    const int first = ShownContinentFirst;
    const int last = first + ShownContinentCountries - 1;
    int home = 0;
    for (int c = first; c <= last && home == 0; ++c)
        if (Countries[c].Owner == 1) home = c;
    ASSERT_GT(home, 0) << "no country of his on the continent shown";

    // An assignment of all his new armies to that country.
    const int bank = NewArmies;
    const int before = Countries[home].Armies;
    Click(map->CountryButton(home - first + 1));
    ASSERT_FALSE(map->Com_Assign->isHidden());
    Click(map->Com_Assign);
    map->Scroll_Armies_Move->setValue(map->Scroll_Armies_Move->maximum());
    Click(map->CoM_Transfer_Done);
    EXPECT_EQ(NewArmies, 0);
    EXPECT_EQ(Countries[home].Armies, before + bank);

    // An attack on a neighbour held by another; a conquest is occupied.
    Click(map->CountryButton(home - first + 1));
    int row = -1;
    for (int k = 0; k <= AttackableCount && row < 0; ++k) {
        const int target = AttackableList[static_cast<std::size_t>(k)];
        if (target > 0 && Countries[target].Owner != 1 && map->Box_Attackables(k)) row = k;
    }
    ASSERT_GE(row, 0) << "no foreign neighbour";
    const int target = AttackableList[static_cast<std::size_t>(row)];
    Click(map->Box_Attackables(row));
    ASSERT_FALSE(map->Com_Attack->isHidden());
    const int attackers = Countries[home].Armies;
    const int defenders = Countries[target].Armies;
    Click(map->Com_Attack);
    EXPECT_LT(Countries[home].Armies + Countries[target].Armies, attackers + defenders);
    // The seed makes this battle a conquest, so the occupation is played.
    ASSERT_EQ(Countries[target].Owner, 1) << "the attack did not conquer";
    {
        ASSERT_EQ(MoveMode, 1);
        EXPECT_FALSE(map->Com_To_World_Map->isEnabled());
        const int moved = map->Scroll_Armies_Move->maximum();
        const int left = Countries[home].Armies;
        const int there = Countries[target].Armies;
        map->Scroll_Armies_Move->setValue(moved);
        Click(map->CoM_Transfer_Done);
        EXPECT_EQ(MoveMode, 0);
        EXPECT_EQ(Countries[home].Armies, left - moved);
        EXPECT_EQ(Countries[target].Armies, there + moved);
    }

    // Back to the world map and on to the computers.
    ASSERT_TRUE(map->Com_To_World_Map->isEnabled());
    Click(map->Com_To_World_Map);
    EXPECT_FALSE(LoadedCountMap() && LoadedCountMap()->isVisible());
    ASSERT_TRUE(Window->ComPass->isEnabled());
    Click(Window->ComPass);
    // Blitz on, the computers played; the human is next or the game ended.
    EXPECT_TRUE(GameRunning == 0 || CurrentPlayer == 1);
}

}  // namespace
