#include <gtest/gtest.h>

#include <vector>

#include "computer/rebasing.h"
#include "computer_fixture.h"
#include "rules/random.h"

namespace {

using Rebasing = ComputerTest;

// The draw that makes RandomBetween(1, 205) give `country`.
double DrawFor(int country) { return (country - 0.5) / MaxCountries; }

TEST_F(Rebasing, ExpansionScoreRoundsTheShareHalfToEvenOverTheSpanAndCountsEachRivalOnce) {
    // Continent 6 spans 197..205, eight steps: 1 supporter gives 12.5 -> 12.
    Set(200, 0, 1, 0, 1);
    EXPECT_EQ(ExpansionScore(201), 12 + 300);
    // Widened to ten countries (196..205, span 9): 3 supporters give 33.
    Continents[6].FirstCountry = 196;
    CountryInfos[196].Continent = 6;
    Set(196, 0, 1, 0, 1);
    Set(197, 0, 1, 0, 1);
    ArmiesEarned[2] = 12;
    ArmiesEarned[3] = 20;
    ArmiesEarned[4] = 50;  // owns nothing there
    ArmiesEarned[1] = 70;  // himself
    for (int n = 201; n <= 205; ++n) Set(n, 2, 1);
    Set(198, 3, 1);
    Set(199, 1, 1);
    EXPECT_EQ(ExpansionScore(201), 301);

    // A rival's earnings past the share and 300 leave the score below 0.
    ArmiesEarned[2] = 400;
    EXPECT_EQ(ExpansionScore(201), 33 + 300 - 420);

    // A continent of one country has no share.
    Continents[6].FirstCountry = 205;
    Continents[6].LastCountry = 205;
    ArmiesEarned[2] = 12;
    EXPECT_EQ(ExpansionScore(205), 300 - 12);
}

TEST_F(Rebasing, RebasingMakesTheCountryTheSoleStagingEntryAndKeepsLaterEntries) {
    ComputerTurn turn;
    turn.StagingList[1] = 5;
    turn.StagingList[2] = 6;
    turn.StagingList[3] = 7;
    turn.StagingCount = 3;
    turn.StagingIndex = 2;
    AttackRepeatCount = 4;
    // The base 45 was lost; 44 is his but 46 comes first in slot order.
    ComputerBase[1] = 45;
    Set(45, 2, 3);
    Set(44, 1, 2);
    Set(46, 1, 2);
    NewArmies = 6;
    RebaseToOwnedNeighbour(turn);
    EXPECT_EQ(ComputerBase[1], 44);  // 45's slots: 44, then 46
    EXPECT_EQ(turn.StagingList[1], 44);
    EXPECT_EQ(turn.StagingList[2], 6);
    EXPECT_EQ(turn.StagingList[3], 7);
    EXPECT_EQ(turn.StagingCount, 1);
    EXPECT_EQ(turn.StagingIndex, 0);
    EXPECT_EQ(AttackRepeatCount, 0);
    EXPECT_EQ(Armies(44), 8);
    EXPECT_EQ(NewArmies, 0);
}

TEST_F(Rebasing, RebaseToOwnedNeighbourNeedsAnOwnNeighbourOnTheSameContinent) {
    ComputerTurn turn;
    // 41 was lost; its neighbours are 42, 55 and 40 (continent 1).
    ComputerBase[1] = 41;
    Set(41, 2, 3);
    Set(40, 1, 2);
    NewArmies = 5;
    RebaseToOwnedNeighbour(turn);
    EXPECT_EQ(ComputerBase[1], 41);
    EXPECT_EQ(turn.StagingCount, 0);

    // With an empty bank the base still moves.
    Set(55, 1, 2);
    NewArmies = 0;
    RebaseToOwnedNeighbour(turn);
    EXPECT_EQ(ComputerBase[1], 55);
    EXPECT_EQ(Armies(55), 2);
}

TEST_F(Rebasing, ARandomStartAtAContinentsLastCountryScansOnlyThatCountry) {
    ComputerTurn turn;
    ComputerBase[1] = 99;
    AttackRepeatCount = 5;
    Set(42, 1, 3);  // 41 borders it, but 41 lies past the end of continent 1
    Set(61, 1, 3);  // 60 borders it first in its slots
    QueueRandomFractionsForTest({DrawFor(40), DrawFor(60)});
    PickRandomBase(turn);
    EXPECT_EQ(ComputerBase[1], 61);
    EXPECT_EQ(turn.StagingList[1], 61);
    EXPECT_EQ(turn.RandomStarts, 2);
    EXPECT_EQ(QueuedRandomFractionsLeft(), 0u);
    EXPECT_EQ(AttackRepeatCount, 0);
}

TEST_F(Rebasing, After300FruitlessStartsTheLastForeignCountryOfAFullScanDecides) {
    ComputerTurn turn;
    Set(60, 1, 3);
    Set(100, 1, 3);
    QueueRandomFractionsForTest(std::vector<double>(300, DrawFor(40)));
    PickRandomBase(turn);
    EXPECT_EQ(turn.RandomStarts, 300);
    EXPECT_EQ(QueuedRandomFractionsLeft(), 0u);
    EXPECT_EQ(ComputerBase[1], 100);  // found from 101, the last foreign country next to his

    // Nothing of his borders a foreign country: no base.
    TearDown();
    SetUp();
    ComputerBase[1] = 17;
    turn = {};
    PickRandomBase(turn);
    EXPECT_EQ(turn.RandomStarts, 300);
    EXPECT_EQ(ComputerBase[1], 0);
}

// Continent 6 held whole: gateway 205 (slot 1) faces 1 on continent 1,
// gateway 197 (slot 2) faces 196 on continent 5. Continent 2 held whole as
// well: 55 faces 56 on continent 3, 41 faces 40 on continent 1.
class Expansion : public Rebasing {
protected:
    void SetUp() override {
        Rebasing::SetUp();
        HoldContinent(6, 1, 2);
        ComputerBase[1] = 201;
    }
};

TEST_F(Expansion, TheFirstGatewayWithTheHighestScoreBecomesTheBaseAndGetsTheBank) {
    ComputerTurn turn;
    NewArmies = 10;
    // Equal scores: the lower slot.
    ExpandFromOwnedContinents(turn);
    EXPECT_EQ(ComputerBase[1], 205);
    EXPECT_EQ(Armies(205), 12);
    EXPECT_EQ(turn.StagingList[1], 205);

    // A rival on continent 1 lowers 205's score below 197's.
    Set(2, 3, 1);
    ArmiesEarned[3] = 10;
    NewArmies = 5;
    ExpandFromOwnedContinents(turn);
    EXPECT_EQ(ComputerBase[1], 197);
    EXPECT_EQ(Armies(197), 7);

    // With continent 2 held too, equal scores go to the lower continent.
    ArmiesEarned[3] = 0;
    HoldContinent(2, 1, 2);
    NewArmies = 1;
    ExpandFromOwnedContinents(turn);
    EXPECT_EQ(ComputerBase[1], 55);
}

TEST_F(Expansion, OnlyTheFirstCandidateNeighbourOfAGatewayIsScored) {
    ComputerTurn turn;
    // 205's first foreign neighbour is 1 (continent 1, a strong rival);
    // a second one on continent 3 would score better but is not looked at.
    SetNeighbours(205, {204, 197, 1, 56});
    Set(3, 3, 1);
    ArmiesEarned[3] = 250;  // continent 1 scores 50
    Set(196, 4, 1);
    ArmiesEarned[4] = 200;  // continent 5 scores 100
    ExpandFromOwnedContinents(turn);
    EXPECT_EQ(ComputerBase[1], 197);
}

TEST_F(Expansion, NoScoreAboveZeroClearsTheBaseButLeavesABestGatewayRebaseAlone) {
    ComputerTurn turn;
    Set(3, 3, 1);
    Set(160, 3, 1);
    ArmiesEarned[3] = 300;
    NewArmies = 4;
    ExpandFromOwnedContinents(turn);
    EXPECT_EQ(ComputerBase[1], 0);
    EXPECT_EQ(NewArmies, 4);

    ComputerBase[1] = 201;
    turn.TargetCountry = 9;
    RebaseToBestGateway(turn);
    EXPECT_EQ(ComputerBase[1], 201);
    EXPECT_EQ(turn.TargetCountry, 9);
    EXPECT_EQ(turn.StagingCount, 0);
}

TEST_F(Expansion, RebaseToBestGatewayWithAnEmptyBankMovesBaseStagingAndTargetOnly) {
    ComputerTurn turn;
    Set(196, 4, 1);
    ArmiesEarned[4] = 10;  // 197 scores below 205
    RebaseToBestGateway(turn);
    EXPECT_EQ(ComputerBase[1], 205);
    EXPECT_EQ(turn.StagingList[1], 205);
    EXPECT_EQ(turn.StagingCount, 1);
    EXPECT_EQ(turn.TargetCountry, 1);
    EXPECT_EQ(Armies(205), 2);
    EXPECT_EQ(turn.BaseContinentHeld, -1);

    // Not his whole base continent: nothing changes.
    Set(200, 0, 1);
    turn = {};
    RebaseToBestGateway(turn);
    EXPECT_EQ(ComputerBase[1], 205);
    EXPECT_EQ(turn.TargetCountry, 0);
    EXPECT_EQ(turn.BaseContinentHeld, 0);
}

}  // namespace
