// The continent window in the assembled program, with the program's own
// modal boxes answered as a player answers them and every click routed
// through the window system: its refusals can be answered, the world map's
// disabled hot spots open nothing, and a link that drops while a continent
// rolls down leaves no window in use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <string>

#include "assembled_program.h"
#include "continentmap/continent_map_state.h"
#include "dialogs/modal_box_fixture.h"
#include "dialogs/new_game_form.h"
#include "rules/game_state.h"
#include "rules/turn_panel.h"
#include "rules/world_map_hits.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"
#include "support/scripted_game_host.h"
#include "worldmap/world_map_pointing.h"

namespace {

class ContinentWindowBoxes : public AssembledProgramTest {
protected:
    ContinentWindowBoxes() : AssembledProgramTest(true) {}

    // A local game of general 1, a human, and seven computer generals, every
    // country dealt and invasions allowed; his continent is open.
    CountMap& OpenHumanTurn() {
        StartLocalGame([](NewGameForm& form) {
            if (form.CheckAirSea->Value() == 0) QTest::mouseClick(form.CheckAirSea, Qt::LeftButton);
        });
        EXPECT_EQ(CurrentPlayer, 1);
        EXPECT_NE(AllowAirSea, 0);
        ClickThroughWindow(Window->ComLocalTurn);
        EXPECT_TRUE(Window->LabelPoint->isVisible());
        ClickThroughWindow(Window->LabelPoint);
        CountMap* map = LoadedCountMap();
        EXPECT_NE(map, nullptr);
        return *map;
    }

    static QWidget* ButtonOf(CountMap& map, int country) { return map.CountryButton(country - ShownContinentFirst + 1); }

    // A country of the shown continent held by another general.
    static int ForeignCountry() {
        for (int c = ShownContinentFirst; c < ShownContinentFirst + ShownContinentCountries; ++c)
            if (Countries[c].Owner != 1) return c;
        return 0;
    }

    // The window takes the player's clicks again after a box: his own
    // country becomes the source.
    static void GoesOn(CountMap& map, int own) {
        EXPECT_TRUE(map.isVisible());
        EXPECT_TRUE(map.isEnabled());
        ClickThroughWindow(ButtonOf(map, own));
        EXPECT_EQ(Tater, own);
    }

    // The world map window's point of a South American country's label
    // point that its hot spot covers (and no other control); 0 when none.
    int SouthAmericanUnderItsSpot(QPoint& at) const {
        QLabel* spot = Window->ContinentImages[2];
        for (int c = Continents[2].FirstCountry; c <= Continents[2].LastCountry; ++c) {
            if (CountryAtWorldPoint(CountryInfos[c].WorldSeeds.X[1], CountryInfos[c].WorldSeeds.Y[1]) != c) continue;
            at = LabelPointOf(c);
            if (Window->childAt(at) == spot) return c;
        }
        return 0;
    }

    BoxAnswerer Answerer;
};

const BoxAnswerer::Answer kAnswers[] = {BoxAnswerer::Answer::ClickFirstButton, BoxAnswerer::Answer::PressEnter};

TEST_F(ContinentWindowBoxes, OpeningAContinentSelectsTheStrongestOwnCountryAtOnce) {
    CountMap& map = OpenHumanTurn();
    ASSERT_TRUE(map.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &map);
    int strongest = 0;
    for (int c = ShownContinentFirst; c < ShownContinentFirst + ShownContinentCountries; ++c)
        if (Countries[c].Owner == 1 && (strongest == 0 || Countries[c].Armies > Countries[strongest].Armies))
            strongest = c;
    ASSERT_GT(strongest, 0);
    EXPECT_EQ(Tater, strongest);
    EXPECT_EQ(map.Label_Attacker_Name->text().toStdString(), CountryInfos[strongest].Name.Trimmed());
}

TEST_F(ContinentWindowBoxes, ARefusedAttackIsAnsweredAndTheWindowGoesOn) {
    CountMap& map = OpenHumanTurn();
    const int own = Tater;
    const int foreign = ForeignCountry();
    ASSERT_GT(own, 0);
    ASSERT_GT(foreign, 0);
    for (const BoxAnswerer::Answer answer : kAnswers) {
        SCOPED_TRACE(answer == BoxAnswerer::Answer::PressEnter ? "Enter" : "click");
        Answerer.Seen.clear();
        Answerer.Answers = {answer};
        ClickThroughWindow(ButtonOf(map, foreign));
        ASSERT_EQ(Tater, foreign);
        ASSERT_TRUE(map.Box_Attackables(0)->isVisible());
        ClickThroughWindow(map.Box_Attackables(0));
        ASSERT_EQ(Answerer.Seen.size(), 1u);
        EXPECT_TRUE(Answerer.Seen[0].TookInput);
        EXPECT_EQ(Answerer.Seen[0].Text.rfind("You can't attack from " + CountryInfos[foreign].Name.Trimmed(), 0), 0u)
            << Answerer.Seen[0].Text;
        EXPECT_EQ(QueryAnswer, -1);
        GoesOn(map, own);
    }
}

TEST_F(ContinentWindowBoxes, ARefusedInvasionIsAnsweredAndTheWindowGoesOn) {
    CountMap& map = OpenHumanTurn();
    const int own = Tater;
    const int foreign = ForeignCountry();
    ASSERT_GT(foreign, 0);
    ASSERT_GT(NewArmies, 0);
    // More armies than his whole bank: the invasion is refused.
    Countries[foreign].Armies = 99;
    for (const BoxAnswerer::Answer answer : kAnswers) {
        SCOPED_TRACE(answer == BoxAnswerer::Answer::PressEnter ? "Enter" : "click");
        Answerer.Seen.clear();
        Answerer.Answers = {answer};
        const int bank = NewArmies;
        ClickThroughWindow(ButtonOf(map, foreign));
        ASSERT_TRUE(map.ComAirBorne->isVisible());
        ClickThroughWindow(map.ComAirBorne);
        ASSERT_EQ(Answerer.Seen.size(), 1u);
        EXPECT_TRUE(Answerer.Seen[0].TookInput);
        EXPECT_EQ(Answerer.Seen[0].Text.rfind("You don't have enough New Armies", 0), 0u) << Answerer.Seen[0].Text;
        EXPECT_FALSE(map.InvasionRunning());
        EXPECT_EQ(NewArmies, bank);
        EXPECT_EQ(Countries[foreign].Armies, 99);
        GoesOn(map, own);
    }
}

// The invasion's warning is the plain question box; Enter takes its
// default, Cancel.
TEST_F(ContinentWindowBoxes, TheInvasionWarningTakesInputAndCancelChangesNothing) {
    CountMap& map = OpenHumanTurn();
    const int own = Tater;
    const int foreign = ForeignCountry();
    ASSERT_GT(foreign, 0);
    Countries[foreign].Armies = 1;
    const int bank = NewArmies;
    ASSERT_GT(bank, 1);
    Answerer.Answers = {BoxAnswerer::Answer::PressEnter};
    ClickThroughWindow(ButtonOf(map, foreign));
    ASSERT_TRUE(map.ComAirBorne->isVisible());
    ClickThroughWindow(map.ComAirBorne);
    ASSERT_EQ(Answerer.Seen.size(), 1u);
    EXPECT_TRUE(Answerer.Seen[0].TookInput);
    EXPECT_EQ(Answerer.Seen[0].Text.rfind("Warning: Airborne Invasions are costly.", 0), 0u) << Answerer.Seen[0].Text;
    EXPECT_EQ(NewArmies, bank);
    EXPECT_NE(Countries[foreign].Owner, 1);
    GoesOn(map, own);
}

TEST_F(ContinentWindowBoxes, FinishAssigningFirstIsAnsweredAndTheAssignmentGoesOn) {
    CountMap& map = OpenHumanTurn();
    const int own = Tater;
    ASSERT_GT(own, 0);
    for (const BoxAnswerer::Answer answer : kAnswers) {
        SCOPED_TRACE(answer == BoxAnswerer::Answer::PressEnter ? "Enter" : "click");
        ASSERT_GT(NewArmies, 0);
        Answerer.Seen.clear();
        Answerer.Answers = {answer};
        ClickThroughWindow(ButtonOf(map, own));
        ASSERT_TRUE(map.Com_Assign->isVisible());
        ClickThroughWindow(map.Com_Assign);
        ASSERT_EQ(MoveMode, 3);
        ClickThroughWindow(map.Box_Attackables(0));
        ASSERT_EQ(Answerer.Seen.size(), 1u);
        EXPECT_TRUE(Answerer.Seen[0].TookInput);
        EXPECT_EQ(Answerer.Seen[0].Text,
                  "Finish assigning to \n" + CountryInfos[own].Name.Trimmed() + "\nfirst!");
        // The assignment is still pending and Done ends it.
        EXPECT_EQ(MoveMode, 3);
        const int armies = Countries[own].Armies;
        const int bank = NewArmies;
        map.Scroll_Armies_Move->setValue(1);
        ClickThroughWindow(map.CoM_Transfer_Done);
        EXPECT_EQ(MoveMode, 0);
        EXPECT_EQ(Countries[own].Armies, armies + 1);
        EXPECT_EQ(NewArmies, bank - 1);
    }
}

// The hot spots are disabled with no game running: the map beneath answers.
TEST_F(ContinentWindowBoxes, AClickOnADisabledHotSpotOpensNothingAndNamesTheCountry) {
    ASSERT_EQ(GameRunning, 0);
    QLabel* spot = Window->ContinentImages[2];
    ASSERT_FALSE(spot->isEnabled());
    // A country whose point lies on the South America hot spot.
    QPoint at;
    const int country = SouthAmericanUnderItsSpot(at);
    ASSERT_GT(country, 0);
    const std::int16_t underway = GameUnderway;
    QTest::mouseMove(Window->windowHandle(), at);
    EXPECT_EQ(Window->LabelStatusTop->text().toStdString(), CountryInfos[country].Name.Trimmed());
    QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, at);
    const CountMap* map = LoadedCountMap();
    EXPECT_TRUE(map == nullptr || !map->isVisible());
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_EQ(GameUnderway, underway);
}

// Dropped by the host while the continent rolls down, the link ends the
// session, which unloads the continent window under ShowContinent's waits.
TEST_F(ContinentWindowBoxes, ALinkDroppedWhileAContinentRollsDownLeavesNoWindowInUse) {
    Answerer.Answers = {BoxAnswerer::Answer::ClickFirstButton};
    ClickThroughWindow(Window->ComGameMode);
    ASSERT_EQ(InternetMode, 1);
    ScriptedGameHost host;
    Program->Links.GameClient.SetRemoteHost("127.0.0.1");
    Program->Links.GameClient.SetRemotePort(host.Port());
    Program->Links.GameClient.SetConnected(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Program->Links.GameClient.Connected(); }, 5000));
    // This machine's general holds the turn of a running game.
    GameRunning = -1;
    MyPlayer = 1;
    CurrentPlayer = 1;
    EnableContinents(-1);

    bool dropped = false;
    Pacer.OnSlice = [&] {
        CountMap* rolling = LoadedCountMap();
        if (dropped || !rolling || !rolling->isVisible() || CountMapOpen == 0) return;
        dropped = true;
        host.DropAll();
        EXPECT_TRUE(QTest::qWaitFor([] { return LoadedCountMap() == nullptr; }, 5000));
    };
    ASSERT_TRUE(Window->ContinentImages[2]->isEnabled());
    // On the spot where the status log of internet play leaves it uncovered.
    QPoint at;
    ASSERT_GT(SouthAmericanUnderItsSpot(at), 0);
    QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, at);
    Pacer.OnSlice = nullptr;
    EXPECT_TRUE(dropped);
    EXPECT_EQ(LoadedCountMap(), nullptr);
    EXPECT_FALSE(Program->Links.GameClient.Connected());
    EXPECT_EQ(GameRunning, 0);
    EXPECT_TRUE(Window->isEnabled());
    ASSERT_FALSE(host.FramesTagged("XJ4_THIN").empty());
    // The window that rolled down is deleted once nothing runs in it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* window : QApplication::topLevelWidgets()) EXPECT_NE(window->objectName(), "CountMap");
}

}  // namespace
