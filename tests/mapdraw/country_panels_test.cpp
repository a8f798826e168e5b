// What the country panels write, worked out from the tables.
#include <gtest/gtest.h>

#include <string>

#include "mapdraw/country_panels.h"
#include "rules/game_state.h"
#include "rules/world_tables.h"

namespace {

// 1.0 over 3.0 gives "$.33" with no leading zero, and 999.999 rounds up into a new group as
// "$1,000.00".
TEST(CountryPanels, PerCapitaIsDollarsAndCentsWithGroupsOfThree) {
    struct Case {
        float Gdp, Population;
        const char* Text;
    };
    const Case cases[] = {
        {23456.789f, 1.0f, "$23,456.79"}, {0.5f, 1.0f, "$.50"},     {1.0f, 3.0f, "$.33"},
        {999.999f, 1.0f, "$1,000.00"},    {1234567.0f, 1.0f, "$1,234,567.00"},
        {7.0f, 0.0f, ""},  // nothing to divide by: the number stays empty
        {0.0f, 5.0f, "$.00"},
    };
    for (const Case& test : cases) EXPECT_EQ(PerCapitaText(test.Gdp, test.Population), test.Text) << test.Text;
}

// Commas go every three digits counted from the right, and there are none below 1000.
TEST(CountryPanels, PopulationIsAWholeNumberWithGroupsOfThree) {
    EXPECT_EQ(GroupedNumberText(1234567.0), "1,234,567");
    EXPECT_EQ(GroupedNumberText(0.0), "0");
    EXPECT_EQ(GroupedNumberText(999.0), "999");
    EXPECT_EQ(GroupedNumberText(1000.0), "1,000");
    EXPECT_EQ(GroupedNumberText(1300000000.0), "1,300,000,000");
}

// Trailing spaces are dropped. The cut is by name, not by length: the longer Central African
// Republic stays whole.
TEST(CountryPanels, OnlyTheDominicanRepublicIsCutToFit) {
    EXPECT_EQ(PanelCountryName("Dominican Republic                 "), "Dominican Repub.");
    EXPECT_EQ(PanelCountryName("Central African Republic"), "Central African Republic");
    EXPECT_EQ(PanelCountryName("Chad   "), "Chad");
}

// The tests share global tables: SetUp resets three countries and zeroes the banks and modes, and
// TearDown sets the country count back to zero.
class CountryPanelTables : public ::testing::Test {
protected:
    void SetUp() override {
        CountryCount = 3;
        for (int c = 1; c <= 3; ++c) Countries[c] = CountryState{};
        CurrentPlayer = 1;
        AllowAirSea = 0;
        NewArmies = 0;
        TurnStartArmies = 0;
        RevolutionMode = 0;
    }
    void TearDown() override { CountryCount = 0; }
};

// Each case sets country 2's owner, bank, turn-start armies and air/sea flag; in these cases
// Assign is offered only on the current player's own country with armies left in the bank, and
// Invasion only on another's country with air/sea allowed and a nonzero bank still equal to its
// turn-start count.
TEST_F(CountryPanelTables, OrderButtonsFollowOwnerBankAndInvasionRules) {
    struct Case {
        bool Own;
        int Bank, Start;
        bool AirSea;
        bool Assign, Invasion;
    };
    const Case cases[] = {
        {true, 5, 5, true, true, false},   {true, 3, 5, false, true, false},  {true, 0, 5, true, false, false},
        {false, 5, 5, true, false, true},  {false, 5, 5, false, false, false}, {false, 3, 5, true, false, false},
        {false, 0, 0, true, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.Own << " " << test.Bank << "/" << test.Start << " " << test.AirSea);
        Countries[2].Owner = test.Own ? 1 : 2;
        NewArmies = static_cast<std::int16_t>(test.Bank);
        TurnStartArmies = static_cast<std::int16_t>(test.Start);
        // The table's flag holds -1 for allowed.
        AllowAirSea = test.AirSea ? -1 : 0;
        const OfferedOrders offer = OrdersOffered(2);
        EXPECT_EQ(offer.Assign, test.Assign);
        EXPECT_EQ(offer.Invasion, test.Invasion);
    }
}

TEST_F(CountryPanelTables, BarsOfAFiveFourOneMixAre1150And920And230Twips) {
    Countries[1].Owner = 1;
    Countries[1].Wealth = 57;
    CountryInfos[1].AirIndex = 80;
    const OwnerBarWidths widths = ComputeOwnerBarWidths(1);
    EXPECT_DOUBLE_EQ(widths.Mech, 1150.0);
    EXPECT_DOUBLE_EQ(widths.Inf, 920.0);
    EXPECT_DOUBLE_EQ(widths.Air, 230.0);
    CountryInfos[1].AirIndex = 0;
}

TEST_F(CountryPanelTables, TheGarrisonShowsOnlyWithOccupationArmiesShown) {
    Countries[1].OccupationArmies = 3;
    Countries[1].SupportedPlayer = 2;
    // Both outputs start at -1, so each check proves PanelGarrison wrote them. Outside revolution
    // mode it writes 0 to both.
    std::int16_t garrison = -1, show = -1;
    PanelGarrison(1, garrison, show);
    EXPECT_EQ(garrison, 0);
    EXPECT_EQ(show, 0);
    RevolutionMode = 1;
    PanelGarrison(1, garrison, show);
    EXPECT_EQ(garrison, 3);
    EXPECT_EQ(show, 1);
    Countries[1].SupportedPlayer = 1;  // his own people: one army is enough
    PanelGarrison(1, garrison, show);
    EXPECT_EQ(garrison, 1);
}

}  // namespace
