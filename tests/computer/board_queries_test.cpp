#include <gtest/gtest.h>

#include <vector>

#include "computer/board_queries.h"
#include "computer_fixture.h"

namespace {

using BoardQueries = ComputerTest;

std::vector<int> Entries(const BoardList& list, int count) {
    std::vector<int> out;
    for (int i = 1; i <= count; ++i) out.push_back(list[i]);
    return out;
}

TEST_F(BoardQueries, ListsCopySlotsByPositionAndReplaceTheWholeList) {
    BoardList list{};
    list.fill(77);
    std::int16_t count = -1;
    ListNeighbours(list, 205, count);
    EXPECT_EQ(Entries(list, count), (std::vector<int>{204, 197, 1}));
    EXPECT_EQ(list[4], 0);  // nothing of the old list is left past the count
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(NeighbourCount(205), 3);

    // An empty slot before a used one: the 0 is listed and the last used
    // slot is missed.
    SetNeighbours(205, {204, 0, 1});
    ListNeighbours(list, 205, count);
    EXPECT_EQ(Entries(list, count), (std::vector<int>{204, 0}));
    EXPECT_EQ(NeighbourCount(205), 2);

    list.fill(77);
    ListNeighbours(list, 0, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(NeighbourCount(0), 0);
    EXPECT_EQ(NeighbourCount(MaxCountries + 1), 0);

    ListContinentGateways(list, 6, count);
    EXPECT_EQ(Entries(list, count), (std::vector<int>{205, 197}));
    Continents[6].Links[1].GatewayCountry = 0;
    ListContinentGateways(list, 6, count);
    EXPECT_EQ(Entries(list, count), (std::vector<int>{0}));
    Continents[6].Links[2].GatewayCountry = 0;
    list.fill(77);
    ListContinentGateways(list, 6, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list[1], 0);
    ListContinentGateways(list, 0, count);
    EXPECT_EQ(count, 0);
}

TEST_F(BoardQueries, OwnedContinentsAreAscendingAndNoneLeavesTheListAlone) {
    BoardList list = ListOf({9, 9, 9});
    std::int16_t count = -1;
    ListOwnedContinents(1, list, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Entries(list, 3), (std::vector<int>{9, 9, 9}));

    HoldContinent(6, 1, 1);
    HoldContinent(2, 1, 1);
    HoldContinent(3, 1, 1);
    Set(60, 2, 1);  // one country short of continent 3
    ListOwnedContinents(1, list, count);
    EXPECT_EQ(Entries(list, count), (std::vector<int>{2, 6}));
    EXPECT_EQ(list[3], 0);
}

TEST_F(BoardQueries, FindLostContinentReportsTheLowestLossOnceAndWaitsWhileNoneIsHeld) {
    std::int16_t lost = -7;
    // The first check only records.
    HoldContinent(2, 1, 1);
    HoldContinent(6, 1, 1);
    FindLostContinent(1, lost);
    EXPECT_EQ(lost, -7);
    EXPECT_EQ(OwnedContinentSnapshot[2][1], 2);
    EXPECT_EQ(OwnedContinentSnapshot[6][1], 6);

    // Both lost, continent 3 won: only 2 is told, then both are forgotten.
    Set(45, 2, 1);
    Set(200, 2, 1);
    HoldContinent(3, 1, 1);
    FindLostContinent(1, lost);
    EXPECT_EQ(lost, 2);
    lost = -7;
    FindLostContinent(1, lost);
    EXPECT_EQ(lost, -7);

    // Holding nothing whole: nothing told and the column kept, so the loss
    // of 3 shows once another continent is held.
    Set(60, 2, 1);
    FindLostContinent(1, lost);
    EXPECT_EQ(lost, -7);
    EXPECT_EQ(OwnedContinentSnapshot[3][1], 3);
    HoldContinent(6, 1, 1);
    FindLostContinent(1, lost);
    EXPECT_EQ(lost, 3);

    // Lost and regained between two checks: nothing.
    lost = -7;
    Set(200, 2, 1);
    Set(200, 1, 1);
    FindLostContinent(1, lost);
    EXPECT_EQ(lost, -7);
    // Another general's column is his own.
    EXPECT_EQ(OwnedContinentSnapshot[6][2], 0);
}

struct ThreatCase {
    const char* Name;
    std::vector<std::vector<int>> Countries;  // country, owner, armies
    int Gateway, Threat, Any;
};

// Continent 6: gateway 205 (slot 1) borders 204, 197 and 1; gateway 197
// (slot 2) borders 198, 205 and 196. General 1 holds both gateways unless
// a case says otherwise.
TEST_F(BoardQueries, GatewayThreatIsTheLastHitWithinTwoBorders) {
    const ThreatCase cases[] = {
        {"no hostile country", {}, 0, 0, 0},
        {"30 then 5: the later hit stays", {{204, 2, 30}, {1, 3, 5}}, 205, 5, -1},
        {"5 then 30", {{204, 2, 5}, {1, 3, 30}}, 205, 30, -1},
        {"behind a neutral neighbour", {{1, 0, 40}, {2, 2, 12}}, 205, 12, -1},
        {"behind his own neighbour", {{204, 1, 3}, {203, 4, 9}}, 205, 9, -1},
        {"never past a hostile neighbour", {{1, 2, 7}, {2, 3, 50}}, 205, 7, -1},
        {"three borders away is too far", {{1, 0, 0}, {2, 0, 0}, {3, 2, 20}}, 0, 0, 0},
    };
    for (const ThreatCase& c : cases) {
        Countries.fill({});
        Set(205, 1, 10);
        Set(197, 1, 10);
        for (const auto& row : c.Countries) Set(row[0], row[1], row[2]);
        GatewayTable gateway{}, threat{};
        std::int16_t any = 5;
        RateGatewayThreats(1, ListOf({6}), gateway, threat, any);
        EXPECT_EQ(gateway[1][1], c.Gateway) << c.Name;
        EXPECT_EQ(threat[1][1], c.Threat) << c.Name;
        EXPECT_EQ(any, c.Any) << c.Name;
    }
}

TEST_F(BoardQueries, AGatewayOfAnotherGeneralGetsNoThreat) {
    Set(205, 2, 10);  // not his
    Set(1, 3, 12);
    Set(197, 1, 4);
    Set(196, 4, 8);
    GatewayTable gateway{}, threat{};
    std::int16_t any = 0;
    // Continent 6 second in the list: its rows are k = 2.
    RateGatewayThreats(2, ListOf({2, 6}), gateway, threat, any);
    EXPECT_EQ(gateway[2][1], 0);
    EXPECT_EQ(threat[2][1], 0);
    EXPECT_EQ(gateway[2][2], 197);
    EXPECT_EQ(threat[2][2], 8);
    EXPECT_EQ(any, -1);

    // With both gateways another general's, nothing is threatened.
    Set(197, 4, 4);
    gateway = {};
    threat = {};
    RateGatewayThreats(2, ListOf({2, 6}), gateway, threat, any);
    EXPECT_EQ(any, 0);
}

}  // namespace
