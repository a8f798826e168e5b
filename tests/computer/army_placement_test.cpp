/*
 * Tests PlaceNewArmies, which spends general 1's bank NewArmies over his countries in the steps
 * these tests reach. Those steps are the occupation check under revolutions, the searches that
 * move ComputerBase and extend the turn's staging list, the shares for threatened and own gateways
 * and staging entries, and a last step that fills own countries up to 99. Each test lays out
 * owners, armies and needs with Set and HoldContinent and runs one placement. It then reads back
 * armies, the base, the staging list and its foes, the bank, the pause and the bottom status
 * texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computer/army_placement.h"
#include "computer_fixture.h"

namespace {

// Revolutions off (no occupation step) unless a test turns them on; no
// base; every country nobody's.
class Placement : public ComputerTest {
protected:
    void SetUp() override {
        ComputerTest::SetUp();
        // The cases table below calls 2 "revolutions off"; 0 and 1 both let the occupation step
        // run.
        RevolutionMode = 2;
    }

    // Bottom texts in call order, so tests can check the first and last status messages.
    std::vector<std::string> Bottoms() const {
        std::vector<std::string> out;
        for (const auto& call : WorldView.StatusCalls) out.push_back(call.Bottom);
        return out;
    }

    ComputerTurn Turn;
};

// The occupation shortfall on 20 is set up, yet nothing is shown or waited for, and the call still
// returns true.
TEST_F(Placement, AnEmptyBankReturnsAtOnceWithoutStatusOrPause) {
    RevolutionMode = 0;
    BlitzOn = 0;
    Set(10, 1, 2, 12, 2);
    EXPECT_TRUE(PlaceNewArmies(Turn));
    EXPECT_TRUE(WorldView.StatusCalls.empty());
    EXPECT_EQ(Waited(), 0.0);
}

TEST_F(Placement, OccupationArmiesNeedABankAboveSeven) {
    // Country 20 is 10 short; country 10 takes what the last step places.
    BlitzOn = 0;
    RevolutionMode = 0;
    Set(10, 1, 5);
    Set(20, 1, 2, 12, 2);
    // With 8 the occupation step puts all of it on 20, from 2 to 10, leaving nothing for the last
    // step.
    NewArmies = 8;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    EXPECT_EQ(Armies(20), 10);
    EXPECT_EQ(Armies(10), 5);
    EXPECT_EQ(NewArmies, 0);
    const std::vector<std::string> bottoms = Bottoms();
    ASSERT_GE(bottoms.size(), 2u);
    EXPECT_EQ(bottoms.front(), "Checking Occupation Armies...");
    EXPECT_EQ(bottoms.back(), "Thinking...");

    // Only the recorded view is cleared: Set puts 20 back to 2, while 10 keeps its 5, which the 7
    // raise to 12.
    WorldView = {};
    Set(20, 1, 2, 12, 2);
    NewArmies = 7;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    EXPECT_EQ(Armies(20), 2);
    EXPECT_EQ(Armies(10), 12);
    // With Blitz off the checking text is shown even when the bank is too small for the step.
    EXPECT_EQ(Bottoms().at(0), "Checking Occupation Armies...");
    EXPECT_EQ(Bottoms().at(1), "Thinking...");
}

TEST_F(Placement, TheOccupationStepRunsOnlyUnderRevolutionsInNormalModeAndSparesHisOwnPeople) {
    // Placed is what the occupation step adds to 20 and Pause the total wait, with -1 meaning
    // unchecked. Status tells whether the first bottom text is the checking one. Under revolutions
    // his own supporter gets nothing but still costs the 0.5 pause.
    const struct {
        const char* Name;
        std::int16_t Revolutions, RealWorld, Blitz, Internet;
        int Supporter, Placed;
        double Pause;
        bool Status;
    } cases[] = {
        {"revolutions on", 0, 0, -1, 0, 2, 10, 0.5, false},
        {"showing occupation armies", 1, 0, -1, 0, 2, 10, 0.5, false},
        {"revolutions off", 2, 0, -1, 0, 2, 0, 0.0, false},
        {"real world", 0, -1, -1, 0, 2, 0, 0.0, false},
        {"his own people", 0, 0, -1, 0, 1, 0, 0.5, false},
        {"blitz off shows the texts", 0, 0, 0, 0, 2, 10, -1.0, true},
        {"internet play shows none", 0, 0, 0, 1, 2, 10, -1.0, false},
    };
    for (const auto& c : cases) {
        // Countries, view and pacer are reset so each case starts from the same board.
        Countries.fill({});
        WorldView = {};
        Pacer = {};
        RevolutionMode = c.Revolutions;
        RealWorldMode = c.RealWorld;
        BlitzOn = c.Blitz;
        InternetMode = c.Internet;
        Set(20, 1, 2, 12, c.Supporter);
        NewArmies = 20;
        PlaceNewArmies(Turn);
        // Whatever the step places, the last step puts the rest of the 20 on 20 as well, so it
        // ends at 22 in every case.
        EXPECT_EQ(Armies(20), 2 + c.Placed + (20 - c.Placed)) << c.Name;  // the rest by the last step
        if (c.Pause >= 0) {
            EXPECT_EQ(Waited(), c.Pause) << c.Name;
        }
        const std::vector<std::string> bottoms = Bottoms();
        const bool checking = !bottoms.empty() && bottoms.front() == "Checking Occupation Armies...";
        EXPECT_EQ(checking, c.Status) << c.Name;
    }
}

TEST_F(Placement, ALostLinkEndsTheOccupationLoopAndPlacementWithoutWipingTheBank) {
    RevolutionMode = 0;
    InternetMode = 1;
    Link.IsConnected = false;
    // The step fills 20 with 10 of the 25, then stops at the lost link: 30 keeps 2 and 15 stay in
    // the bank.
    Set(20, 1, 2, 12, 2);
    Set(30, 1, 2, 12, 2);
    NewArmies = 25;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    EXPECT_EQ(Armies(20), 12);
    EXPECT_EQ(Armies(30), 2);
    EXPECT_EQ(NewArmies, 15);
}

// Continent 6 was held whole at the last check and continent 2 is held
// now, so continent 6 is the lost one.
class LostContinent : public Placement {
protected:
    void SetUp() override {
        Placement::SetUp();
        OwnedContinentSnapshot[6][1] = 6;
        HoldContinent(2, 1, 1);
        HoldContinent(6, 1, 1);
        // Each country starts with 1 army, so the chosen one ends with 1 + 10 = 11.
        NewArmies = 10;
    }
};

TEST_F(LostContinent, AnOwnNeighbourOfAFoeAlreadyListedIsPassedOver) {
    Set(201, 2, 3);  // the foe: it borders 200 and 202
    Turn.StagingList[1] = 200;
    Turn.StagingCount = 1;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    // 200 is already listed, so 202, the other own neighbour of the foe 201, becomes the base and
    // entry 2; 200 keeps its 1.
    EXPECT_EQ(ComputerBase[1], 202);
    EXPECT_EQ(Turn.StagingCount, 2);
    EXPECT_EQ(Turn.StagingList[2], 202);
    EXPECT_EQ(Turn.StagingFoes[2], 201);
    EXPECT_EQ(Armies(202), 11);
    EXPECT_EQ(Armies(200), 1);
}

TEST_F(LostContinent, WithoutAnOwnNeighbourTheSecondRingIsSearched) {
    // 197 borders 198, 205 and 196: none his on continent 6; 198's
    // neighbour 199 is.
    Set(197, 2, 3);
    Set(198, 2, 3);
    Set(205, 3, 3);
    EXPECT_TRUE(PlaceNewArmies(Turn));
    EXPECT_EQ(ComputerBase[1], 199);
    EXPECT_EQ(Turn.StagingList[1], 199);
    EXPECT_EQ(Turn.StagingFoes[1], 198);
    EXPECT_EQ(Armies(199), 11);
}

TEST_F(LostContinent, ALostLinkAtTheFirstRingEndsTheTurn) {
    Set(201, 2, 3);
    InternetMode = 1;
    Link.IsConnected = false;
    // The bank has already gone to 200, now the base, when the lost link makes the call return
    // false.
    EXPECT_FALSE(PlaceNewArmies(Turn));
    EXPECT_EQ(Armies(200), 11);
    EXPECT_EQ(ComputerBase[1], 200);
}

TEST_F(Placement, ThreatenedGatewaysOfHeldContinentsAreRatedBeforeConsolidationAndFilledAfterIt) {
    // Continent 6 held: 205 faces 1 (12 armies), 197 faces 196 (30). The
    // inner 201 first sends its 6 to 197, the most threatened.
    HoldContinent(6, 1, 0);
    Set(205, 1, 4);
    Set(201, 1, 6);
    Set(1, 2, 12);
    Set(196, 3, 30);
    NewArmies = 20;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    // 201's 6 move to 197; of the bank of 20, 8 raise 205 from 4 to 12 and 12 go to 197.
    EXPECT_EQ(Armies(201), 0);
    EXPECT_EQ(Armies(205), 12);
    EXPECT_EQ(Armies(197), 6 + 12);
    EXPECT_EQ(NewArmies, 0);
}

// Base is the starting ComputerBase, Own his countries with 1 army each, Chosen the country
// expected to become base and take the bank.
struct RingCase {
    const char* Name;
    int Base;
    std::vector<int> Own;
    int Chosen;
};

// Continent 2 (41..55): the foe is 48; its neighbours are 47 and 49.
TEST_F(Placement, AFoeOnTheBaseContinentDrawsTheBankToTheNearestOwnCountry) {
    const RingCase cases[] = {
        {"first ring", 45, {45, 47}, 47},
        {"second ring", 45, {45, 46}, 46},
        {"third ring", 44, {44, 45}, 45},
    };
    for (const RingCase& c : cases) {
        Countries.fill({});
        Turn = {};
        for (int n : c.Own) Set(n, 1, 1);
        Set(48, 2, 5);
        ComputerBase[1] = static_cast<std::int16_t>(c.Base);
        NewArmies = 10;
        EXPECT_TRUE(PlaceNewArmies(Turn)) << c.Name;
        EXPECT_EQ(ComputerBase[1], c.Chosen) << c.Name;
        EXPECT_EQ(Turn.StagingList[1], c.Chosen) << c.Name;
        // Only the first ring, where 47 borders 48, records the foe; the outer rings leave 0.
        EXPECT_EQ(Turn.StagingFoes[1], c.Chosen == 47 ? 48 : 0) << c.Name;
        EXPECT_EQ(Armies(c.Chosen), 11) << c.Name;
    }
}

// Base 197 on continent 6, where 197 and 205 are his and the rest nobody's;
// 205 faces only 204 and country 1 of general 2 (12 armies).
TEST_F(Placement, AThreatenedBaseGatewayGetsHalfTheBankWhenTheBankFallsShort) {
    const struct {
        int Bank, Gateway, Base;
    } cases[] = {{9, 4, 5}, {3, 0, 3}};
    for (const auto& c : cases) {
        Countries.fill({});
        SetNeighbours(197, {198, 196});
        SetNeighbours(205, {204, 1});
        Set(197, 1, 0);
        Set(205, 1, 0);
        Set(1, 2, 12);
        ComputerBase[1] = 197;
        NewArmies = static_cast<std::int16_t>(c.Bank);
        EXPECT_TRUE(PlaceNewArmies(Turn));
        EXPECT_EQ(Armies(205), c.Gateway) << c.Bank;
        EXPECT_EQ(Armies(197), c.Base) << c.Bank;  // the rest next to the nobody's 198
    }
}

TEST_F(Placement, AnOwnCountryNextToAForeignOneIsListedWhenTheBankMakesItTwiceAsStrong) {
    const struct {
        int Own, Foreign;
        bool Listed;
    } cases[] = {{5, 7, true}, {4, 7, true}, {5, 8, false}};
    for (const auto& c : cases) {
        Countries.fill({});
        Turn = {};
        Set(201, 1, c.Own);
        Set(200, 0, c.Foreign);
        ComputerBase[1] = 201;
        NewArmies = 10;
        EXPECT_TRUE(PlaceNewArmies(Turn));
        EXPECT_EQ(Armies(201), c.Own + 10) << c.Foreign;
        EXPECT_EQ(Turn.StagingList[1] == 201, c.Listed) << c.Own << "/" << c.Foreign;
        EXPECT_EQ(ComputerBase[1], 201);
    }
}

// Continent 6 his whole with a third gateway 201; his country 5 far away
// takes what the last step places.
TEST_F(Placement, OwnBaseGatewaysShareTheBankTheRemainderGoingToTheFirstThatTakesIt) {
    const struct {
        int Bank, First;
        std::vector<int> After;  // 205, 197, 201, 5
    } cases[] = {
        {10, 0, {4, 3, 3, 0}},
        {10, 97, {99, 4, 3, 1}},
        {2, 0, {2, 0, 0, 0}},
        {2, 98, {99, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        // Set on every pass; HoldContinent then resets continent 6 to 0 armies before 205 gets its
        // starting count.
        Continents[6].Links[3].GatewayCountry = 201;
        HoldContinent(6, 1, 0);
        Set(205, 1, c.First);
        Set(5, 1, 0);
        ComputerBase[1] = 203;
        NewArmies = static_cast<std::int16_t>(c.Bank);
        EXPECT_TRUE(PlaceNewArmies(Turn));
        EXPECT_EQ(Armies(205), c.After[0]) << c.Bank << "/" << c.First;
        EXPECT_EQ(Armies(197), c.After[1]) << c.Bank << "/" << c.First;
        EXPECT_EQ(Armies(201), c.After[2]) << c.Bank << "/" << c.First;
        EXPECT_EQ(Armies(5), c.After[3]) << c.Bank << "/" << c.First;
    }
}

TEST_F(Placement, GatewaysOffTheBaseContinentShareWhatTheBankHoldsWhenTheirContinentComesUp) {
    // No base: all six continents. Continent 1: two own gateways; continent
    // 2: two (share 0 by then); continent 3: one.
    for (int n : {40, 1, 55, 41, 110}) Set(n, 1, 0);
    NewArmies = 21;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    // Continent 1's two gateways split 21 into 10 each; the 1 left gives continent 2's pair 0
    // apiece and goes to 110.
    EXPECT_EQ(Armies(40), 10);
    EXPECT_EQ(Armies(1), 10);
    EXPECT_EQ(Armies(55), 0);
    EXPECT_EQ(Armies(41), 0);
    EXPECT_EQ(Armies(110), 1);
    EXPECT_EQ(NewArmies, 0);
}

TEST_F(Placement, EveryStagingEntryGetsAShareEvenTwiceForOneCountry) {
    Set(201, 1, 0);
    Set(202, 1, 0);
    Turn.StagingList[1] = 201;
    Turn.StagingList[2] = 202;
    Turn.StagingList[3] = 201;
    Turn.StagingCount = 1;  // counted over all 40 entries all the same
    NewArmies = 10;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    EXPECT_EQ(Armies(201), 3 + 3 + 1);  // two shares, then the remainder by the last step
    EXPECT_EQ(Armies(202), 3);
}

TEST_F(Placement, TheLastStepFillsOwnCountriesTo99AndLosesTheRest) {
    Set(201, 1, 95);
    Set(202, 1, 0);
    NewArmies = 10;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    // 201 takes only 4 to reach 99, so the other 6 go to 202.
    EXPECT_EQ(Armies(201), 99);
    EXPECT_EQ(Armies(202), 6);

    Set(202, 1, 99);
    NewArmies = 10;
    EXPECT_TRUE(PlaceNewArmies(Turn));
    // With both countries full the bank still ends empty: the armies nobody can take are dropped.
    EXPECT_EQ(NewArmies, 0);
    EXPECT_EQ(Armies(201), 99);
    EXPECT_EQ(Armies(202), 99);
}

}  // namespace
