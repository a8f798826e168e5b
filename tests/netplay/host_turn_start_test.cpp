/*
 * Tests the host's turn-start computation. It hands the turn to the next general in play, advances
 * the turn number, runs any due revolt check, adds the new general's armies and fills in a
 * surrender, giving both a field struct and the "~!"-separated payload. Each call of
 * HostComputeTurnStart or HostComputeTurnStartFields changes the shared game globals it reads. So
 * a second call in one test starts from the general and turn the first call left. Before each test
 * the fixture empties the board and clears the revolt, surrender and load state; tests then seat
 * generals with Enter and give countries with Hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "netplay/host_turn_start.h"
#include "netplay/ranking_records.h"
#include "rules/game_fixture.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"

namespace {

class HostTurnStart : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ResetInternetState();
        ResetRankRecords();
        InternetMode = 1;
        IsHosting = -1;
        JustLoaded = 0;
        SurrenderFrom = SurrenderTo = 0;
        SurrenderPending = 0;
        RevoltTurns.fill(0);
        ArmiesEarned.fill(0);
        // Every country goes to owner 0 with one army, so a test sees only the countries it hands
        // out itself.
        for (int k = 1; k <= MaxCountries; ++k) Hold(k, 0, 1, 0, 0);
    }
    // Countries first..last to general g with `armies` each, people behind him.
    void HoldRange(int first, int last, int g, int armies = 20) {
        for (int k = first; k <= last; ++k) Hold(k, g, armies, 0, g);
    }
    // The worked example's board: general 3 holds 21 countries of North
    // America and all of Oceania (bonus 2), 30 in all.
    void ExampleBoard() {
        // Generals 1, 3 and 5 are in play, so from general 1 the turn passes to 3 and skips 2.
        for (int g : {1, 3, 5}) Enter(g);
        Continents[6].Bonus = 2;
        HoldRange(1, 21, 3);
        HoldRange(197, 205, 3);
        HoldRange(22, 40, 1);
        HoldRange(41, 60, 5);
        CurrentPlayer = 1;
        TurnNumber = 16;
        // General 3's revolt check is set for turn 100, far past the turns these tests reach, so
        // no revolt touches his 30 countries.
        RevoltTurns[3] = 100;
    }
};

TEST_F(HostTurnStart, WorkedExamplePayloadByteForByte) {
    ExampleBoard();
    const std::int32_t recruitedBefore = Players[3].Recruited;
    // General 3 takes over from 1 and turn 16 becomes 17. The 17 new armies are the payload's 15
    // and 2 together, next to the 30 countries held.
    EXPECT_EQ(HostComputeTurnStart(), "3~!17~!0~!30~!15~!2~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!2~!0~!0~!");
    EXPECT_EQ(CurrentPlayer, 3);
    EXPECT_EQ(TurnNumber, 17);
    EXPECT_EQ(NewArmies, 17);
    EXPECT_EQ(TurnStartArmies, 17);
    EXPECT_EQ(ArmiesEarned[3], 17);
    // Recruited grows by exactly the armies earned this turn.
    EXPECT_EQ(Players[3].Recruited, recruitedBefore + 17);
    EXPECT_EQ(Winner, 0);
    EXPECT_EQ(SurrenderFrom, 0);
    EXPECT_EQ(SurrenderTo, 0);
}

TEST_F(HostTurnStart, RevolutionsOffNeitherTestsNorSchedules) {
    ExampleBoard();
    // RevolutionMode 2 turns revolts off. Even a due check (0) and a country that would revolt
    // leave the owner and the schedule untouched.
    RevolutionMode = 2;
    RevoltTurns[3] = 0;
    Hold(5, 3, 1, 10, 1);  // would revolt
    const TurnStart start = HostComputeTurnStartFields();
    EXPECT_TRUE(start.Revolted.empty());
    EXPECT_EQ(Countries[5].Owner, 3);
    EXPECT_EQ(RevoltTurns[3], 0);
    // The first call left general 3 at turn 17, so this second call hands the turn to general 5 at
    // turn 18, with 0 in the third field.
    EXPECT_EQ(HostComputeTurnStart().substr(0, 9), "5~!18~!0~");
}

TEST_F(HostTurnStart, TwoRevoltsInOneCheckAndTheNextScheduled) {
    for (int g : {1, 2, 3, 4}) Enter(g);
    // Countries 10 and 12 are too weak and revolt to the generals in Hold's last argument, 1 and
    // 4, while 14 with nine armies stays.
    Hold(10, 2, 3, 6, 1);
    Hold(12, 2, 2, 6, 4);
    Hold(14, 2, 9, 6, 1);  // enough armies: stays
    HoldRange(20, 25, 1);
    HoldRange(30, 31, 3);
    HoldRange(32, 33, 4);
    CurrentPlayer = 1;
    TurnNumber = 4;
    RevoltTurns[2] = 5;  // due this turn
    const std::int32_t rec1 = Players[1].Recruited, rec4 = Players[4].Recruited;
    const TurnStart start = HostComputeTurnStartFields();
    EXPECT_EQ(start.Revolted, (std::vector<int>{10, 12}));
    EXPECT_EQ(Countries[10].Owner, 1);
    // A revolted country goes over with 5 armies, and its new owner's Recruited count grows by
    // those same 5.
    EXPECT_EQ(Countries[10].Armies, 5);
    EXPECT_EQ(Countries[10].Colour, Players[1].Colour);
    EXPECT_EQ(Countries[12].Owner, 4);
    EXPECT_EQ(Countries[12].Ideology, Players[4].Ideology);
    EXPECT_EQ(Countries[14].Owner, 2);
    EXPECT_EQ(Players[1].Recruited, rec1 + 5);
    EXPECT_EQ(Players[4].Recruited, rec4 + 5);
    EXPECT_EQ(View.PaintedColours[12], Players[4].Colour);
    // Four in play: the next check 1 to 24 turns ahead.
    EXPECT_GE(RevoltTurns[2], 6);
    EXPECT_LE(RevoltTurns[2], 5 + 24);
    // The payload gives general 2, turn 5 and the number of revolts, then each revolted country in
    // order.
    EXPECT_EQ(TurnStartPayload(start).substr(0, 17), "2~!5~!2~!10~!12~!");
}

TEST_F(HostTurnStart, RevoltSchedulingBounds) {
    for (int g : {1, 2, 3, 4}) Enter(g);
    HoldRange(1, 4, 1);
    struct Case {
        double Draw;
        int Ahead;
    };
    // The three cases fit one plus the draw times 24, rounded down: 0.0 gives 1, 0.5 gives 13 and
    // 0.9999 gives 24 turns ahead.
    for (const Case c : {Case{0.0, 1}, Case{0.9999, 24}, Case{0.5, 13}}) {
        TurnNumber = 10;
        QueueRandomFractionsForTest({c.Draw});
        ScheduleHostRevoltCheck(1, 8);
        EXPECT_EQ(RevoltTurns[1], 10 + c.Ahead) << c.Draw;
    }
}

TEST_F(HostTurnStart, RevoltCheckKeepsTheLastCountryAndReschedules) {
    for (int g : {1, 2}) Enter(g);
    Hold(7, 2, 1, 10, 1);
    HoldRange(20, 30, 1);
    CurrentPlayer = 1;
    TurnNumber = 3;
    RevoltTurns[2] = 0;  // 0 runs at once
    const TurnStart start = HostComputeTurnStartFields();
    // A general's only country does not revolt, but his check is still set again past the new turn
    // 4.
    EXPECT_TRUE(start.Revolted.empty());
    EXPECT_EQ(Countries[7].Owner, 2);
    EXPECT_GT(RevoltTurns[2], 4);

    // Two weak countries are both lost in one check.
    Hold(8, 2, 1, 10, 1);
    RevoltTurns[2] = 0;
    CurrentPlayer = 1;
    const TurnStart both = HostComputeTurnStartFields();
    // Once the general holds two weak countries, the one-country rule no longer applies, so both
    // go in one check and leave him none.
    EXPECT_EQ(both.Revolted, (std::vector<int>{7, 8}));
    EXPECT_EQ(CountriesOf(2), 0);
}

TEST_F(HostTurnStart, RealWorldSimulationEarnsPopulationWithoutContinents) {
    ExampleBoard();
    RealWorldMode = -1;
    int popSum = 0;
    for (int k = 1; k <= MaxCountries; ++k) {
        // PopIndex runs 0, 1, 2 by country number, so the expected earnings are their sum over
        // general 3's 30 countries.
        Countries[k].PopIndex = static_cast<std::int16_t>(k % 3);
        if (Countries[k].Owner == 3) popSum += k % 3;
    }
    const TurnStart start = HostComputeTurnStartFields();
    EXPECT_EQ(start.CountriesHeld, 30);
    EXPECT_EQ(start.Earned, popSum);
    // In real-world mode no continent is counted, so the bonus and all six continent fields stay
    // zero.
    EXPECT_EQ(start.BonusTotal, 0);
    EXPECT_EQ(start.ContinentHeld, (std::array<int, 6>{}));
    EXPECT_EQ(start.ContinentBonus, (std::array<int, 6>{}));
    EXPECT_EQ(NewArmies, popSum);
}

TEST_F(HostTurnStart, LoadedSendsTheBankOnceAndKeepsHeldFlags) {
    for (const int bank : {0, 23}) {
        ExampleBoard();
        JustLoaded = -1;
        // A loaded game's bank is sent as it stands instead of new earnings, with "Loaded" in the
        // fields that would count countries and bonuses.
        NewArmies = static_cast<std::int16_t>(bank);
        TurnStartArmies = 5;  // a saved game does not keep it
        ArmiesEarned[3] = 4;
        const std::int32_t recruited = Players[3].Recruited;
        EXPECT_EQ(HostComputeTurnStart(),
                  "3~!17~!0~!Loaded~!" + std::to_string(bank) +
                      "~!Loaded~!0~!0~!0~!0~!0~!0~!0~!0~!0~!0~!1~!0~!0~!0~!");
        // The first turn start clears the load flag, so only this one skips earning. Earned armies
        // and Recruited keep their saved values.
        EXPECT_EQ(JustLoaded, 0);
        EXPECT_EQ(NewArmies, bank);
        EXPECT_EQ(TurnStartArmies, bank) << "the turn starts with the loaded bank, as on every client";
        EXPECT_EQ(ArmiesEarned[3], 4);
        EXPECT_EQ(Players[3].Recruited, recruited);
        // The next one earns again.
        CurrentPlayer = 2;
        // From general 2 the turn goes to 3 again, this time earning the usual 30, 15 and 2.
        EXPECT_NE(HostComputeTurnStart().find("~!30~!15~!2~!"), std::string::npos);
    }
}

TEST_F(HostTurnStart, NextActiveGeneralCases) {
    struct Case {
        std::vector<int> InPlay;
        std::int16_t Current;
        std::int16_t Next, Winner, Count;
    };
    const std::vector<Case> cases{
        {{1, 3, 5}, 1, 3, 0, 3},   // skips the out
        {{1, 3, 5}, 5, 1, 0, 3},   // wraps round
        {{2, 6}, 0, 2, 0, 2},      // "Start" lowered to 0: the first in play
        {{4}, 4, 4, 4, 1},         // only himself: stays, winner
        {{4}, 2, 4, 4, 1},
        {{}, 3, 3, 0, 0},          // nobody: stays, no winner, no endless loop
    };
    for (const Case& c : cases) {
        // Every general is put out first so each case starts from only the generals it lists.
        for (int s = 1; s <= MaxGenerals; ++s) Players[s].Status = PlayerOut;
        for (int g : c.InPlay) Enter(g);
        // Winner starts at 9, so each case shows NextActiveGeneral writing it: 0 in these cases
        // unless exactly one general is in play.
        std::int16_t current = c.Current, winner = 9, count = 0;
        NextActiveGeneral(current, winner, count);
        EXPECT_EQ(current, c.Next) << c.Current;
        EXPECT_EQ(winner, c.Winner) << c.Current;
        EXPECT_EQ(count, c.Count) << c.Current;
    }
}

TEST_F(HostTurnStart, OneOrNoGeneralInPlayStillBuildsThePayload) {
    Enter(4);
    HoldRange(1, 10, 4);
    CurrentPlayer = 4;
    TurnNumber = 30;
    const TurnStart start = HostComputeTurnStartFields();
    EXPECT_EQ(start.General, 4);
    EXPECT_EQ(start.Turn, 31);
    // A lone general keeps the turn and is named winner, yet the turn number still advances.
    EXPECT_EQ(Winner, 4);
    EXPECT_EQ(start.SurrenderFrom, 0);  // nobody to surrender to

    // With nobody in play the general stays 4, the turn still moves on to 32 and Winner goes back
    // to 0.
    Players[4].Status = PlayerOut;
    const TurnStart none = HostComputeTurnStartFields();
    EXPECT_EQ(none.General, 4);
    EXPECT_EQ(none.Turn, 32);
    EXPECT_EQ(Winner, 0);
}

TEST_F(HostTurnStart, ForcedSurrenderBoundaries) {
    struct Case {
        int Turn;                 // before the hand-over
        std::vector<int> Armies;  // the weak general's countries
        bool Surrenders;
    };
    const std::vector<Case> cases{
        {15, {14}, false},      // turn 16 never
        {16, {14}, true},       // turn 17, one country of 14
        {16, {15}, false},      // 15 armies hold
        {16, {1, 1}, false},    // two countries never
        {16, {}, true},         // none at all counts as 0 armies
    };
    for (const Case& c : cases) {
        for (int s = 1; s <= MaxGenerals; ++s) Players[s].Status = PlayerOut;
        // Board and generals are reset for each case so that no earlier case's countries change
        // general 2's count.
        for (int k = 1; k <= MaxCountries; ++k) Hold(k, 0, 1, 0, 0);
        for (int g : {2, 6, 7}) Enter(g);
        HoldRange(100, 110, 6);
        HoldRange(120, 130, 7);
        int k = 50;
        for (int armies : c.Armies) Hold(k++, 2, armies, 0, 2);
        CurrentPlayer = 1;
        TurnNumber = static_cast<std::int16_t>(c.Turn);
        // A far revolt check keeps general 2's weak countries from revolting before the surrender
        // rule looks at them.
        RevoltTurns[2] = 1000;
        SurrenderPending = -1;
        // Draws that name a general out of play or the surrendering general himself are drawn
        // again, so general 7 is the one taken.
        QueueRandomFractionsForTest({0.0, 0.2, 0.75});  // 1 (out), 2 (himself), 7
        const TurnStart start = HostComputeTurnStartFields();
        EXPECT_EQ(start.General, 2);
        // A forced surrender goes out only in the returned fields and clears SurrenderPending. The
        // SurrenderFrom and SurrenderTo globals stay 0 in every case.
        EXPECT_EQ(start.SurrenderFrom, c.Surrenders ? 2 : 0) << c.Turn << " " << c.Armies.size();
        EXPECT_EQ(start.SurrenderTo, c.Surrenders ? 7 : 0);
        EXPECT_EQ(SurrenderPending, c.Surrenders ? 0 : -1);
        EXPECT_EQ(SurrenderFrom, 0);
        EXPECT_EQ(SurrenderTo, 0);
    }
}

TEST_F(HostTurnStart, PendingSurrenderGoesOutUnchangedOnce) {
    ExampleBoard();
    SurrenderFrom = 5;
    SurrenderTo = 9;
    // A stored pair is sent unchanged and then cleared, so the next turn start carries no
    // surrender.
    const TurnStart start = HostComputeTurnStartFields();
    EXPECT_EQ(start.SurrenderFrom, 5);
    EXPECT_EQ(start.SurrenderTo, 9);
    EXPECT_EQ(SurrenderFrom, 0);
    EXPECT_EQ(HostComputeTurnStartFields().SurrenderFrom, 0);
}

// A pair left from another game, or naming a general out of this one, is
// no surrender: no machine may hand countries to a general not in play.
TEST_F(HostTurnStart, PendingSurrenderNamingAGeneralNotInPlayIsDropped) {
    // With 1, 3 and 5 in play, each pair names a general out of play (2, 4, 9 or 0) or one
    // surrendering to himself.
    const std::vector<std::pair<std::int16_t, std::int16_t>> pairs{{5, 4}, {2, 9}, {2, 1}, {5, 5}, {1, 0}};
    for (const auto& [from, to] : pairs) {
        ExampleBoard();
        SurrenderFrom = from;
        SurrenderTo = to;
        const TurnStart start = HostComputeTurnStartFields();
        EXPECT_EQ(start.SurrenderFrom, 0) << from << " to " << to;
        EXPECT_EQ(start.SurrenderTo, 0) << from << " to " << to;
        EXPECT_EQ(SurrenderFrom, 0);
        EXPECT_EQ(SurrenderTo, 0);
    }
}

TEST_F(HostTurnStart, TurnNumberStopsAtItsLimit) {
    ExampleBoard();
    TurnNumber = 32767;
    // 32767 is the largest 16-bit turn number, and the turn is held there rather than wrapping.
    EXPECT_EQ(HostComputeTurnStartFields().Turn, 32767);
}

}  // namespace
