// What lands of an invasion, and which countries the sea cannot reach.
#include <gtest/gtest.h>

#include "rules/invasion.h"

namespace {

TEST(LandInvasion, AQuarterByAirATenthBySeaHalvesToEvenAtLeastOneAtMost99) {
    struct Case {
        int N;
        int AirLanded, AirLost, SeaLanded, SeaLost;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 0},      {3, 2, 1, 3, 0},     {5, 4, 1, 4, 1},      {6, 4, 2, 5, 1},
        {10, 8, 2, 9, 1},     {15, 11, 4, 14, 1},  {150, 99, 38, 99, 15}, {45, 34, 11, 40, 5},
        {2, 2, 0, 2, 0},      {132, 99, 33, 99, 13}, {0, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        const InvasionLanding air = LandInvasion(c.N, AirInvasion);
        EXPECT_EQ(air.Landed, c.AirLanded);
        EXPECT_EQ(air.Lost, c.AirLost);
        const InvasionLanding sea = LandInvasion(c.N, SeaInvasion);
        EXPECT_EQ(sea.Landed, c.SeaLanded);
        EXPECT_EQ(sea.Lost, c.SeaLost);
    }
}

// Only leading and trailing spaces are ignored. Case matters, and a longer name that begins with a
// listed one does not match.
TEST(IsLandLocked, MatchesTheTrimmedNameExactly) {
    struct Case {
        const char* Name;
        bool LandLocked;
    };
    const Case cases[] = {
        {"Switzerland", true},
        {"Switzerland                        ", true},
        {"  Switzerland", true},
        {"switzerland", false},
        {"SWITZERLAND", false},
        {"Cechoslovakia", true},
        {"Central Africa", true},
        {"Central African Republic", false},
        {"Bolivia", true},
        {"Austria", true},
        {"Peru", false},
        {"Italy", false},
        {"", false},
        {"   ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsLandLocked(c.Name), c.LandLocked);
    }
}

}  // namespace
