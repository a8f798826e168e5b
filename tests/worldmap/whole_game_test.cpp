// Whole games played through the program's own windows offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assembled_program.h"
#include "continentmap/count_map.h"
#include "continentmap/continent_map_state.h"
#include "dialogs/game_setup_file.h"
#include "dialogs/initial_form.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "dialogs/save_form.h"
#include "dialogs/turn_form.h"
#include "platform/form_dressing.h"
#include "platform/qt_pacer.h"
#include "platform/resource_store.h"
#include "platform/sdl_sound.h"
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
#include "support/paint_counter.h"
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
    // The world map is not painted during the game: its repaints at every
    // battle of some 160 turns took most of the time, and its painting has
    // tests of its own. The game, the winner screen and the boxes run as
    // ever.
    Window->setUpdatesEnabled(false);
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
    Window->setUpdatesEnabled(true);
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

// The program's own sound service on the dummy audio driver, noting which
// cues really started to sound.
class CheckedSound : public SoundPlayer {
public:
    void PlayWave(int number) override {
        Real.PlayWave(number);
        (Real.CurrentWave() == number ? WavesStarted : Failed).push_back(number);
    }
    bool PlayMidi(int number) override {
        const bool started = Real.PlayMidi(number);
        (started && Real.CurrentTune() == number ? TunesStarted : Failed).push_back(number);
        return started;
    }
    bool StopMidi() override { return Real.StopMidi(); }

    // A short quiet spell: the test waits for the device to close.
    SdlSound Real{ResourceSound, SdlSound::DefaultSoundFonts(), 300};
    std::vector<int> WavesStarted;
    std::vector<int> TunesStarted;
    std::vector<int> Failed;
};

TEST_F(WholeGame, SoundAndMusicPlayThroughAWholeGameOnTheDummyDriver) {
    CheckedSound sound;
    ASSERT_FALSE(sound.Real.SoundFont().empty()) << "no General MIDI soundfont installed";
    InstallSoundPlayer(&sound);
    SoundOff = MusicEffectsOff = MusicScoreOff = 0;
    RememberFirstSlotAsComputer();
    {
        const WhileModal winnerScreen = AnswerWinnerScreen();
        const WhileModal newGame(
            "NewGameForm",
            [](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                for (int k = 2; k < 4; ++k) Click(form.CheckPlayer[k]);
                Click(form.ComOkay);
            },
            [](QWidget& window) { window.close(); });
        Click(Window->ComNewLocalGame);
        for (int pass = 0; pass < 3 && GameRunning != 0 && Window->ComPass->isEnabled(); ++pass)
            Click(Window->ComPass);
    }
    EXPECT_EQ(GameRunning, 0);
    // Battles sound, background music plays between the turns.
    EXPECT_FALSE(sound.WavesStarted.empty());
    EXPECT_FALSE(sound.TunesStarted.empty());
    EXPECT_TRUE(sound.Failed.empty()) << sound.Failed.size() << " cues stayed silent, the first "
                                      << sound.Failed.front();
    // Once all is quiet the device is closed again, however long a loaded
    // machine takes for the quiet spell.
    sound.Real.StopMidi();
    while (sound.Real.AudioOpen()) QTest::qWait(10);
    InstallSoundPlayer(&Sound);
    SoundOff = MusicEffectsOff = MusicScoreOff = 1;
}

TEST_F(WholeGame, TheDepositionNoticeRepaintsButRefusesThePlayersInputWhileItStands) {
    {
        const WhileModal newGame(
            "NewGameForm",
            [](QWidget& window) {
                auto& form = static_cast<NewGameForm&>(window);
                EXPECT_EQ(form.LabelIndType[0]->text(), "Human");
                EXPECT_EQ(form.LabelIndType[1]->text(), "Computer");
                Click(form.ComOkay);
            },
            [](QWidget& window) { window.close(); });
        Click(Window->ComNewLocalGame);
    }
    ASSERT_EQ(CurrentPlayer, 1);
    Click(Window->ComLocalTurn);
    ASSERT_TRUE(Window->ComSurrender->isEnabled());

    // Paints of the world map window, counted as they happen.
    const PaintCounter paints(*Window);

    // While the notice stands (its button shown, the deposition not yet
    // pending) the window is asked to repaint and the player clicks the
    // button and presses keys on it.
    bool surrendering = false;
    bool actedInside = false;
    bool repaintedInside = false;
    bool buttonActed = false;
    int paintsAsked = -1;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool standing = surrendering && DeposePending == 0 && Window->ComLocalTurn->isVisible();
        if (!standing) return;
        if (!actedInside) {
            actedInside = true;
            paintsAsked = paints.Paints();
            Window->update();
            Click(Window->ComLocalTurn);
            QTest::keyClick(Window->ComLocalTurn, Qt::Key_Space);
            QTest::keyClick(Window, Qt::Key_Return);
            buttonActed = !Window->ComLocalTurn->isVisible();
        } else if (paints.Paints() > paintsAsked) {
            repaintedInside = true;
        }
    });
    poll.start();

    QtPacer realTime;
    InstallPacer(&realTime);
    {
        const WhileModal chooser(
            "SaveForm",
            [](QWidget& window) {
                auto& form = static_cast<SaveForm&>(window);
                // He gives up to general 2, the computer.
                ASSERT_TRUE(form.OptionSaveGames[1]);
                Click(form.OptionSaveGames[1].data());
                Click(form.SaveLoadOK);
            },
            [](QWidget& window) { window.close(); });
        surrendering = true;
        QElapsedTimer clock;
        clock.start();
        Click(Window->ComSurrender);
        surrendering = false;
        // One second with events, then the two-second notice.
        EXPECT_GE(clock.elapsed(), 2900);
    }
    InstallPacer(&Pacer);
    poll.stop();

    EXPECT_TRUE(actedInside) << "the notice never stood with its button shown";
    EXPECT_TRUE(repaintedInside) << "the window did not repaint during the notice";
    EXPECT_FALSE(buttonActed);
    // Nothing the player did acted: the notice stands, its button waits.
    EXPECT_EQ(DeposePending, -1);
    EXPECT_TRUE(Window->ComLocalTurn->isVisible());
    EXPECT_EQ(Players[1].Status, PlayerInPlay);

    // After the notice the same button acts: he is out, the computer won.
    {
        const WhileModal winnerScreen = AnswerWinnerScreen();
        Click(Window->ComLocalTurn);
    }
    EXPECT_EQ(DeposePending, 0);
    EXPECT_EQ(GameRunning, 0);
    ASSERT_FALSE(Boxes.Queries.empty());
    EXPECT_EQ(Boxes.Queries.front().Message.rfind("CONGRATULATIONS, Emperor ", 0), 0u);
}

}  // namespace
