/*
 * Checks the turn panel rules by calling them against the recording view that GameFixture supplies
 * and reading back the fields it records. The tests cover number captions, showing or hiding the
 * local turn labels, switching continents on or off, and finding a player's strongest country.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"
#include "rules/number_text.h"
#include "rules/turn_panel.h"

namespace {

// A number that is not negative gets one leading blank, and a negative number keeps its minus sign
// in that place.
TEST(NumberText, OneBlankBeforeANumberThatIsNotNegative) {
    EXPECT_EQ(NumberText(7), " 7");
    EXPECT_EQ(NumberText(0), " 0");
    EXPECT_EQ(NumberText(123456), " 123456");
    EXPECT_EQ(NumberText(-3), "-3");
}

using TurnPanel = GameFixture;

TEST_F(TurnPanel, ShowingOrHidingEmptiesEveryLabelAndLeavesFrameAndButton) {
    for (std::int16_t visible : {0, -1, 1}) {
        SCOPED_TRACE(visible);
        View.FrameLocalTurnVisible = true;
        View.ComLocalTurnVisible = true;
        // The labels start in the opposite state, so the call has to change them.
        View.LocalTurnLabelsVisible = visible == 0;
        View.SetLocalTurnTop("Your turn, General Alpha.");
        View.SetLocalArmiesHeading("New Armies");
        View.SetLocalCountriesRow("Countries", " 3", " 1");
        for (int row = 0; row < RecordingWorldMapView::LocalTurnRows; ++row)
            View.SetLocalContinentRow(row, "Row", " 1");
        ShowLocalTurnPanel(visible);
        EXPECT_EQ(View.LocalTurnLabelsVisible, visible != 0);
        for (const std::string* caption :
             {&View.LabelLocalTurnTop, &View.LabelLocalArmiesHeading, &View.LabelLocalCountries,
              &View.LabelLocalCountriesNum, &View.LabelLocalCountryArmies})
            EXPECT_EQ(*caption, "");
        for (int row = 0; row < RecordingWorldMapView::LocalTurnRows; ++row) {
            EXPECT_EQ(View.LabelLocalContList[row], "") << row;
            EXPECT_EQ(View.LabelLocalContNum[row], "") << row;
        }
        EXPECT_TRUE(View.FrameLocalTurnVisible);
        EXPECT_TRUE(View.ComLocalTurnVisible);
    }
}

// On each call, whether the flag is 0, -1 or 1, the spot label is hidden and the view is refreshed
// exactly once.
TEST_F(TurnPanel, ContinentsSwitchAndTheHoverMarksHide) {
    for (std::int16_t enable : {0, -1, 1}) {
        View.LabelSpotVisible = true;
        const int refreshes = View.Refreshes;
        EnableContinents(enable);
        EXPECT_EQ(View.ContinentsEnabled, enable != 0);
        EXPECT_FALSE(View.LabelSpotVisible);
        EXPECT_EQ(View.Refreshes, refreshes + 1);
    }
}

TEST_F(TurnPanel, StrongestCountryIsTheFirstWithMostArmies) {
    Enter(3);
    Enter(4);
    // Before anything is held, 0 stands for no strongest country.
    EXPECT_EQ(FindStrongestCountry(3), 0);
    Hold(8, 3, 0, 2, 3);
    EXPECT_EQ(FindStrongestCountry(3), 0);  // no armies, no strongest country
    Hold(20, 3, 4, 2, 3);
    Hold(60, 3, 9, 2, 3);
    Hold(61, 4, 50, 2, 4);
    Hold(120, 3, 9, 2, 3);
    Hold(200, 3, 2, 2, 3);
    // Countries 60 and 120 are held alike with the largest value for player 3, so the expected 60
    // shows that a tie keeps the earlier country.
    EXPECT_EQ(FindStrongestCountry(3), 60);
    EXPECT_EQ(FindStrongestCountry(4), 61);
}

}  // namespace
