#include <gtest/gtest.h>

#include <string>

#include "computer/occupation.h"
#include "computer_fixture.h"

namespace {

// The stage 45 (need 1) has just taken 46 (need 5) on continent 2; 45
// borders 44 and 46, 46 borders 45 and 47.
class Occupation : public ComputerTest {
protected:
    void SetUp() override {
        ComputerTest::SetUp();
        ComputerStage[1] = 45;
        Set(45, 1, 20, 0, 1);
        Set(46, 1, 0, 5, 2);
        Turn.TargetCountry = 46;
    }
    ComputerTurn Turn;
};

TEST_F(Occupation, TheStageKeepsItsNeedAndAKeepBackAgainstItsStrongestEnemy) {
    const struct {
        int Enemy, MoveCount;
    } cases[] = {{7, 14}, {30, 5}, {0, 19}};
    for (const auto& c : cases) {
        Set(44, c.Enemy ? 2 : 0, c.Enemy);
        const std::int16_t next = DecideOccupation(Turn);
        EXPECT_EQ(next, 46) << c.Enemy;  // 47 is nobody's
        EXPECT_EQ(Turn.MoveCount, c.MoveCount) << c.Enemy;
    }
}

TEST_F(Occupation, KeepBackIsTheStrongestEnemyLessTwo) {
    const struct {
        int Owner44, Armies44, Owner46, Armies46, Keep;
    } cases[] = {
        {2, 3, 1, 0, 1}, {2, 2, 1, 0, 0}, {0, 50, 1, 0, 0}, {1, 50, 1, 0, 0}, {3, 9, 2, 12, 10},
    };
    for (const auto& c : cases) {
        Set(44, c.Owner44, c.Armies44);
        Set(46, c.Owner46, c.Armies46);
        EXPECT_EQ(ComputeKeepBack(), c.Keep) << c.Owner44 << "/" << c.Armies44;
    }
}

TEST_F(Occupation, AConquestFacingOnlyOtherContinentsIsNotTheNextStage) {
    // 55 borders 54, 41 and 49 on its continent and 56 on continent 3.
    Set(54, 1, 1);
    Set(41, 1, 1);
    Set(49, 1, 1);
    Set(56, 2, 9);
    Set(55, 1, 0, 3, 2);
    Turn.TargetCountry = 55;
    EXPECT_EQ(DecideOccupation(Turn), 0);
    EXPECT_EQ(Turn.MoveCount, 3);
    EXPECT_EQ(ComputerBase[1], 0);

    // Taken for a re-basing, it is the next stage and the base regardless.
    Turn.RebaseFlag = -1;
    EXPECT_EQ(DecideOccupation(Turn), 55);
    EXPECT_EQ(ComputerBase[1], 55);
    EXPECT_EQ(Turn.RebaseFlag, 0);
}

// A country he has taken more than thirty times is a border traded back
// and forth: it is the next stage whatever its neighbours, and the stage
// keeps nothing back for its other fronts. Here the stage 54 (20 armies,
// need 1) has taken 55 (need 3), whose only foreign neighbour lies on
// continent 3, while general 3's 30 armies stand beside 54 on 53.
TEST_F(Occupation, ABorderTakenMoreThanThirtyTimesIsTheNextStageWithTheWholeSurplus) {
    const struct {
        int Times;  // his conquests of 55 so far, this one included
        int Owner41;  // a neighbour of 55 on its own continent
        std::int16_t Next, MoveCount;
    } cases[] = {
        {30, 1, 0, 3}, {30, 2, 55, 3},  // as always: need only, or kept back
        {31, 1, 55, 19}, {31, 2, 55, 19},
    };
    for (const auto& c : cases) {
        const std::string which = std::to_string(c.Times) + " times, 41 general " + std::to_string(c.Owner41) + "'s";
        ComputerStage[1] = 54;
        Set(54, 1, 20, 0, 1);
        Set(53, 3, 30);
        Set(41, c.Owner41, 1);
        Set(49, 1, 1);
        Set(56, 2, 9);
        Set(55, 1, 0, 3, 2);
        Turn.TargetCountry = 55;
        TimesConquered[1][55] = static_cast<std::int16_t>(c.Times);
        EXPECT_EQ(DecideOccupation(Turn), c.Next) << which;
        EXPECT_EQ(Turn.MoveCount, c.MoveCount) << which;
    }
    // Another general's conquests of it are not his.
    TimesConquered[1][55] = 0;
    TimesConquered[2][55] = 40;
    Set(41, 1, 1);
    EXPECT_EQ(DecideOccupation(Turn), 0);
    EXPECT_EQ(Turn.MoveCount, 3);
}

// Continent 4 is his but for 150 and 152; 151 borders both, 149 borders
// 150. Countries without more than need + 3 armies are never listed.
class StageList : public ComputerTest {
protected:
    void SetUp() override {
        ComputerTest::SetUp();
        HoldContinent(4, 1, 3);
    }
};

TEST_F(StageList, OwnCountriesWithMoreThanNeedPlusThreeAreListedOncePerCountryAndFoe) {
    ComputerTurn turn;
    turn.StagingList = {0, 70, 71, 72, 73, 74};
    turn.StagingFoes = {0, 80, 81, 82, 83, 84};
    turn.StagingCount = 5;
    turn.StagingIndex = 3;
    Set(150, 2, 1);
    Set(152, 0, 1);
    Set(149, 1, 5, 1, 3);  // need 1 + 3 = 4 < 5: listed
    Set(151, 1, 5, 2, 3);  // need 2 + 3 = 5: not listed
    BuildStageList(turn);
    EXPECT_EQ(turn.StagingIndex, 0);
    EXPECT_EQ(turn.StagingCount, 2);
    EXPECT_EQ(turn.StagingList[1], 70);
    EXPECT_EQ(turn.StagingList[2], 149);
    EXPECT_EQ(turn.StagingFoes[2], 150);
    EXPECT_EQ(turn.StagingList[3], 72);  // beyond the count: kept

    // 150 borders 149 and 151: only the lower slot is listed against it,
    // and 151 is listed once, against 152.
    Set(151, 1, 6, 2, 3);
    turn.StagingCount = 1;
    BuildStageList(turn);
    EXPECT_EQ(turn.StagingCount, 3);
    EXPECT_EQ(turn.StagingList[2], 149);
    EXPECT_EQ(turn.StagingList[3], 151);
    EXPECT_EQ(turn.StagingFoes[3], 152);
}

TEST_F(StageList, TheListStopsAtFortyEntries) {
    ComputerTurn turn;
    // Every other country of continents 1 to 3 is his with armies to spare.
    for (int n = 1; n <= 110; ++n) Set(n, n % 2 ? 1 : 2, 9, 0, 1);
    BuildStageList(turn);
    EXPECT_EQ(turn.StagingCount, MaxStagingEntries);
    EXPECT_EQ(turn.StagingList[1], 0);
    EXPECT_NE(turn.StagingList[MaxStagingEntries], 0);
}

}  // namespace
