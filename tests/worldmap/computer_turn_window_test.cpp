/*
 * Runs one computer turn on the real world map window through a view subclass that records what it
 * shows. At the moment the attack arrows appear, the view counts the visible arrow labels and
 * copies the bottom status line; it also records every country it repaints. General 1 holds
 * countries 41 to 55, with a strong army at 45 next to the enemy's country 46, and the random
 * fractions come from a fixed queue. After the turn the arrows have to be hidden again, the bottom
 * line cleared, and 46 captured and repainted alone. The globals the turn changes are put back at
 * the end.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <string>
#include <vector>

#include "computer/computer_state.h"
#include "computer/computer_turn.h"
#include "rules/random.h"
#include "world_map_fixture.h"

namespace {

// The real view, watched at the moments a computer turn shows something.
class WatchedView : public ContMapView {
public:
    using ContMapView::ContMapView;
    // The base call runs first, so the arrows are already shown or hidden when they are counted.
    void ShowAttackArrows(int from, int to) override {
        ContMapView::ShowAttackArrows(from, to);
        ArrowsShown = true;
        for (QLabel* arrow : {Map->ImageAttackLeft, Map->ImageAttackRight, Map->ImageAttackLeft2, Map->ImageAttackRight2})
            VisibleArrows += arrow->isVisibleTo(Map) ? 1 : 0;
        BottomAtAttack = Map->LabelStatusBottom->text().toStdString();
    }
    void PaintWorldCountry(int country, std::int32_t colour) override {
        ContMapView::PaintWorldCountry(country, colour);
        Painted.push_back(country);
    }
    // This has to be set before the turn, because ShowAttackArrows reads the arrow and status
    // labels through it.
    ContMap* Map = nullptr;
    bool ArrowsShown = false;
    int VisibleArrows = 0;
    std::string BottomAtAttack;
    std::vector<int> Painted;
};

using ComputerTurnOnTheWindow = WorldMapWindowTest;

TEST_F(ComputerTurnOnTheWindow, AConquestIsPaintedBetweenArrowsShownAndHiddenWithTheStatusLines) {
    LoadFixtureWorld();
    WatchedView view(*Window);
    view.Map = Window.get();
    InstallWorldMapView(&view);
    Enter(1, PlayerKindComputer, 1, 1);
    Enter(2, PlayerKindComputer, 2, 2);
    Players[1].Name = "Alpha";
    for (int n = 41; n <= 55; ++n) {
        Countries[n].Owner = 1;
        Countries[n].Armies = 1;
        Countries[n].SupportedPlayer = 1;
    }
    Countries[45].Armies = 20;
    Countries[46].Owner = 2;
    Countries[46].Armies = 1;
    Countries[46].SupportedPlayer = 2;
    Countries[150].Owner = 2;
    Countries[150].Armies = 5;
    CurrentPlayer = 1;
    ComputerStage[1] = 45;
    BlitzOn = 0;
    SeedRandomForTest(3);
    QueueRandomFractionsForTest({0.9, 0.0});
    PlayComputerTurn(0, 0);
    EXPECT_TRUE(view.ArrowsShown);
    // Of the four arrow labels, exactly two are visible while the attack is shown.
    EXPECT_EQ(view.VisibleArrows, 2);  // one pair
    EXPECT_EQ(view.BottomAtAttack, "Attacking Country 46 From Country 45");
    for (QLabel* arrow : {Window->ImageAttackLeft, Window->ImageAttackRight, Window->ImageAttackLeft2,
                          Window->ImageAttackRight2})
        EXPECT_FALSE(arrow->isVisibleTo(Window.get()));
    // The captured country is the only one repainted, and it is repainted just once.
    EXPECT_EQ(view.Painted, (std::vector<int>{46}));
    EXPECT_EQ(Countries[46].Owner, 1);
    EXPECT_EQ(Window->LabelStatusBottom->text(), "");
    // Puts back the fixture's own view, the blitz and stage globals, and a system seed, so tests
    // that run later do not inherit this turn's setup.
    InstallWorldMapView(View.get());
    BlitzOn = 0;
    ComputerStage.fill(0);
    ComputerBase.fill(0);
    SeedRandomFromSystem();
}

}  // namespace
