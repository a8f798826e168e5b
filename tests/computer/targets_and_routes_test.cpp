#include <gtest/gtest.h>

#include <vector>

#include "computer/targets_and_routes.h"
#include "computer_fixture.h"

namespace {

using TargetsAndRoutes = ComputerTest;

struct Candidate {
    int Country, Owner, Armies, Occupation, Supporter;
};

struct TargetCase {
    const char* Name;
    std::int16_t RealWorld;
    std::vector<Candidate> Candidates;
    int Expected;
};

// Staging country 45 on continent 2; candidates 46 and 47 there, 1 on
// continent 1. Supporter 1 puts a candidate in class A. In Real World
// Simulation an owner with wealth 0 weighs 2, one with wealth 50 weighs 5.
TEST_F(TargetsAndRoutes, ChooseTargetAmongWeighsHisPeopleAgainstTheRest) {
    const TargetCase cases[] = {
        {"A 5 against B 3+4: A", 0, {{46, 2, 5, 0, 1}, {47, 3, 3, 4, 3}}, 46},
        {"A 5 against B 3+1: B", 0, {{46, 2, 5, 0, 1}, {47, 3, 3, 1, 3}}, 47},
        {"A 5 against B 3+2: A on a tie", 0, {{46, 2, 5, 0, 1}, {47, 3, 3, 2, 3}}, 46},
        {"B 60+45 is never picked", 0, {{46, 3, 60, 45, 3}}, 0},
        {"B 60+45 against B 50+49: neither", 0, {{46, 3, 60, 45, 3}, {47, 0, 50, 50, 0}}, 0},
        {"A with 0 armies: the B member", 0, {{46, 2, 0, 0, 1}, {47, 3, 30, 40, 3}}, 47},
        {"A with 0 armies alone", 0, {{46, 2, 0, 0, 1}}, 46},
        {"first of equal B members", 0, {{46, 3, 4, 1, 3}, {47, 0, 2, 3, 0}}, 46},
        {"fewer armies in A", 0, {{46, 2, 9, 0, 1}, {47, 3, 8, 0, 1}}, 47},
        {"his own country never", 0, {{46, 1, 1, 0, 1}, {47, 1, 1, 0, 3}}, 0},
        {"another continent, not held", 0, {{1, 2, 1, 0, 2}}, 0},
        {"RW: stronger A wins", -1, {{46, 2, 1, 0, 1}, {47, 3, 1, 0, 3}}, 46},
        {"RW: stronger B wins", -1, {{46, 3, 1, 0, 1}, {47, 2, 1, 0, 3}}, 47},
        {"RW: B on a tie", -1, {{46, 3, 1, 0, 1}, {47, 4, 1, 0, 3}}, 47},
        {"RW: first of equal A members", -1, {{46, 3, 1, 0, 1}, {47, 4, 1, 0, 1}}, 46},
    };
    for (const TargetCase& c : cases) {
        Countries.fill({});
        RealWorldMode = c.RealWorld;
        ComputerStage[1] = 45;
        Set(45, 1, 10);
        BoardList list{};
        int count = 0;
        for (const Candidate& m : c.Candidates) {
            Set(m.Country, m.Owner, m.Armies, m.Occupation, m.Supporter);
            CountryInfos[m.Country].AirIndex = 100;
            list[++count] = static_cast<std::int16_t>(m.Country);
        }
        // Owner 2 strong, owners 3 and 4 weak, nobody weak.
        for (const Candidate& m : c.Candidates) Countries[m.Country].Wealth = m.Owner == 2 ? 50 : 0;
        std::int16_t target = -1;
        ChooseTargetAmong(list, static_cast<std::int16_t>(count), target);
        EXPECT_EQ(target, c.Expected) << c.Name;
    }
}

TEST_F(TargetsAndRoutes, ChooseTargetAmongLooksAcrossOnlyFromAWhollyHeldContinentInNormalMode) {
    HoldContinent(6, 1, 5);
    ComputerStage[1] = 205;
    Set(1, 2, 3);
    Set(56, 3, 2);
    std::int16_t target = -1;
    ChooseTargetAmong(ListOf({1, 56}), 2, target);
    EXPECT_EQ(target, 56);

    RealWorldMode = -1;
    ChooseTargetAmong(ListOf({1, 56}), 2, target);
    EXPECT_EQ(target, 0);

    // No staging country: nothing qualifies.
    RealWorldMode = 0;
    ComputerStage[1] = 0;
    target = -1;
    ChooseTargetAmong(ListOf({1, 56}), 2, target);
    EXPECT_EQ(target, 0);
}

// Continent 2 runs 45 - 46 - 47 - 48 - 49; path 1 of the stage 45 is
// given below. General 1 holds the continent except where a test says.
class Marches : public TargetsAndRoutes {
protected:
    void SetUp() override {
        TargetsAndRoutes::SetUp();
        HoldContinent(2, 1, 1);
        for (int n = 41; n <= 55; ++n) Countries[n].SupportedPlayer = 1;
        SetPath(45, 1, {46, 47, 48, 49, 55});
        Set(45, 1, 10, 0, 1);  // need 1
        Set(46, 1, 3, 2, 3);  // need 2
        Set(47, 1, 5, 0, 1);  // need 1
        Set(48, 1, 2, 0, 1);
        ComputerStage[1] = 45;
    }
};

TEST_F(Marches, TheFrontOnTheThirdPathCountryTakesThreeTransfersEachKeepingItsNeed) {
    Set(49, 2, 6);
    std::int16_t target = 0;
    MarchAlongRoute(ComputerStage[1], target);
    EXPECT_EQ(ComputerStage[1], 48);
    EXPECT_EQ(target, 49);
    EXPECT_EQ(Armies(45), 1);
    EXPECT_EQ(Armies(46), 2);
    EXPECT_EQ(Armies(47), 1);
    EXPECT_EQ(Armies(48), 16);  // its 2 and the 14 carried on from 47
}

TEST_F(Marches, AFrontOnTheFirstPathCountryTakesOneTransferAndANeutralCountsAsForeign) {
    Set(47, 0, 1);  // nobody's
    std::int16_t target = 0;
    MarchAlongRoute(ComputerStage[1], target);
    EXPECT_EQ(ComputerStage[1], 46);
    EXPECT_EQ(target, 47);
    EXPECT_EQ(Armies(45), 1);
    EXPECT_EQ(Armies(46), 12);
}

TEST_F(Marches, APathBlockedBySomebodyElseGivesWayToTheNextPath) {
    Set(46, 2, 3);  // path 1 ends at once
    // Path 2 of the stage: 44, then 43, which borders 42 of general 3.
    SetPath(45, 2, {44, 43, 42, 41});
    Set(42, 3, 2);
    Set(44, 1, 1, 0, 1);
    Set(43, 1, 1, 0, 1);
    std::int16_t target = 0;
    MarchAlongRoute(ComputerStage[1], target);
    // 44 borders only 43 and 45, both his; 43 faces 42.
    EXPECT_EQ(ComputerStage[1], 43);
    EXPECT_EQ(target, 42);
    EXPECT_EQ(Armies(43), 1 + 9);
    EXPECT_EQ(Armies(44), 1);
}

TEST_F(Marches, AFrontOnTheStageItselfOrNoFrontAtAllMovesNothing) {
    // A front only on another continent: 55 borders 56.
    Set(56, 2, 4);
    std::int16_t target = 0;
    MarchAlongRoute(ComputerStage[1], target);
    EXPECT_EQ(ComputerStage[1], 45);
    EXPECT_EQ(target, 0);
    EXPECT_EQ(Armies(45), 10);

    // The path leads through the stage itself, which faces 44.
    Set(44, 2, 1);
    SetPath(45, 1, {45, 46});
    MarchAlongRoute(ComputerStage[1], target);
    EXPECT_EQ(ComputerStage[1], 45);
    EXPECT_EQ(target, 44);
    EXPECT_EQ(Armies(45), 10);
}

TEST_F(Marches, ALostLinkStopsTheMarchKeepingTheMovesMade) {
    Set(49, 2, 6);
    InternetMode = 1;
    Link.IsConnected = false;
    std::int16_t target = 0;
    MarchAlongRoute(ComputerStage[1], target);
    EXPECT_EQ(ComputerStage[1], 48);
    EXPECT_EQ(Armies(46), 12);
    EXPECT_EQ(Armies(47), 5);
    EXPECT_EQ(Armies(48), 2);

    // In local play the same link never stops it.
    Set(45, 1, 10, 0, 1);
    Set(46, 1, 3, 2, 3);
    InternetMode = 0;
    ComputerStage[1] = 45;
    MarchAlongRoute(ComputerStage[1], target);
    EXPECT_EQ(Armies(48), 16);
}

// Continent 6 (197..205) held whole by general 1; gateway 205 (slot 1)
// faces 1, gateway 197 (slot 2) faces 196. Path 1 of 201 runs 202, 203,
// 204, 205; path 2 runs 200, 199, 198, 197.
class Consolidation : public TargetsAndRoutes {
protected:
    void SetUp() override {
        TargetsAndRoutes::SetUp();
        HoldContinent(6, 1, 0);
        Set(201, 1, 20, 5);
        Set(205, 1, 10);
    }
};

TEST_F(Consolidation, AnInnerSurplusGoesToTheMostThreatenedGatewayUpToTheThreat) {
    const struct {
        int Threat, Moved;
    } cases[] = {{12, 12}, {30, 15}};
    for (const auto& c : cases) {
        Set(201, 1, 20, 5);
        Set(205, 1, 10);
        Set(1, 2, c.Threat);
        ConsolidateOwnedContinents(1);
        EXPECT_EQ(Armies(201), 20 - c.Moved) << c.Threat;
        EXPECT_EQ(Armies(205), 10 + c.Moved) << c.Threat;
        for (int n = 202; n <= 204; ++n) EXPECT_EQ(Armies(n), 0) << n;
    }
}

TEST_F(Consolidation, AFullGatewaySpreadsTheArmiesHalfToEvenTowardTheLastThreatenedGateway) {
    Set(1, 2, 12);
    Set(196, 3, 4);
    Set(205, 1, 99);
    Set(201, 1, 5);
    ConsolidateOwnedContinents(1);
    EXPECT_EQ(Armies(201), 3);  // 5 / 2 gateways = 2.5, rounded to 2
    EXPECT_EQ(Armies(197), 2);
    EXPECT_EQ(Armies(205), 99);  // a gateway never sends
}

TEST_F(Consolidation, AWalkIntoANearlyFullCountryCarriesOnOnlyWhatItCouldTake) {
    Set(1, 2, 12);
    Set(202, 1, 0, 10);
    Set(203, 1, 95, 95);
    ConsolidateOwnedContinents(1);
    EXPECT_EQ(Armies(201), 8);
    EXPECT_EQ(Armies(202), 8);
    EXPECT_EQ(Armies(203), 95);
    EXPECT_EQ(Armies(204), 0);
    EXPECT_EQ(Armies(205), 14);
}

TEST_F(Consolidation, NothingMovesWithoutAThreatOrOnAContinentNotHeldWhole) {
    ConsolidateOwnedContinents(1);
    EXPECT_EQ(Armies(201), 20);
    Set(1, 2, 12);
    Set(200, 0, 0);
    ConsolidateOwnedContinents(1);
    EXPECT_EQ(Armies(201), 20);
    EXPECT_EQ(Armies(205), 10);
}

TEST_F(Consolidation, ALostLinkEndsItAtOnceKeepingTheMovesMade) {
    Set(1, 2, 12);
    Set(203, 1, 9, 2);  // a second inner country with a surplus
    InternetMode = 1;
    Link.IsConnected = false;
    ConsolidateOwnedContinents(1);
    EXPECT_EQ(Armies(201), 20);

    // The link drops when the host does not confirm the first hop.
    Link.IsConnected = true;
    Link.Confirms = FakeGameLink::Confirm::Never;
    ConsolidateOwnedContinents(1);
    EXPECT_EQ(Link.Disconnects.size(), 1u);
    EXPECT_EQ(Armies(201), 8);
    EXPECT_EQ(Armies(202), 12);
    EXPECT_EQ(Armies(203), 9);
    EXPECT_EQ(Armies(205), 10);
}

}  // namespace
