/*
 * Checks ComputeOwnerBars and BattleStrength. The mech, infantry and air bars and their total come
 * from the whole-number average Wealth and AirIndex over every country of the given country's
 * owner, and BattleStrength is mech plus air. Each case resets state, gives general 2 a rich
 * country 100 that must not count, and gives the listed countries to the case's owner from country
 * 10 upward.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "play_fixture.h"
#include "rules/owner_strength.h"

namespace {

class OwnerStrength : public PlayTest {};

struct BarsCase {
    std::string Name;
    int Owner;  // of every listed country; 0 = nobody
    std::vector<std::pair<int, int>> WealthAndAir;  // countries 10, 11, ...
    std::int32_t Mech, Inf, Air;
    std::int16_t Total;
};

TEST_F(OwnerStrength, BarsComeFromTheOwnersAverageWealthAndAirIndex) {
    const BarsCase cases[] = {
        // 115 \ 2 = 57 and 160 \ 2 = 80: the averages drop their fractions.
        {"averages 57 and 80", 1, {{57, 70}, {58, 90}}, 5, 4, 1, 10},
        {"wealth 5 rounds mech to 0", 1, {{5, 80}}, 1, 10, 1, 12},
        {"wealth 3", 1, {{3, 200}, {3, 200}}, 1, 10, 1, 12},
        {"wealth 250 and air 101", 1, {{250, 101}}, 17, 1, 8, 26},
        // whole(2.5) is 2, not 3.
        {"a half goes to the even neighbour", 1, {{25, 0}}, 1, 8, 1, 10},
        // The second neutral country does not count.
        {"a neutral country alone", 0, {{57, 80}, {250, 101}}, 5, 4, 1, 10},
    };
    for (const BarsCase& c : cases) {
        // ResetState is static on PlayTest, so each case starts from empty countries and players.
        ResetState();
        // Another general's rich country never counts.
        Hold(100, 2, 5);
        Countries[100].Wealth = 999;
        CountryInfos[100].AirIndex = 999;
        int n = 10;
        for (const auto& [wealth, air] : c.WealthAndAir) {
            Hold(n, c.Owner, 1);
            Countries[n].Wealth = static_cast<std::int16_t>(wealth);
            CountryInfos[n].AirIndex = static_cast<std::int16_t>(air);
            ++n;
        }
        // The outputs start at -1, so any bar the call leaves unwritten shows up as a mismatch.
        std::int32_t mech = -1, inf = -1, air = -1;
        std::int16_t total = -1;
        ComputeOwnerBars(10, mech, inf, air, total);
        EXPECT_EQ(mech, c.Mech) << c.Name;
        EXPECT_EQ(inf, c.Inf) << c.Name;
        EXPECT_EQ(air, c.Air) << c.Name;
        EXPECT_EQ(total, c.Total) << c.Name;
        // In every case BattleStrength(10) equals the case's mech plus air.
        EXPECT_EQ(BattleStrength(10), c.Mech + c.Air) << c.Name;
    }
}

TEST_F(OwnerStrength, AnyCountryOfTheOwnerGivesTheSameBarsAndNoCountryGivesTheEmptyMix) {
    Hold(10, 3, 1);
    Hold(150, 3, 1);
    Countries[10].Wealth = 250;
    CountryInfos[10].AirIndex = 101;
    Countries[150].Wealth = 250;
    CountryInfos[150].AirIndex = 101;
    // Both countries of general 3 average wealth 250 and air 101, the same as the "wealth 250 and
    // air 101" row, so each gives 17 + 8 = 25.
    EXPECT_EQ(BattleStrength(10), 25);
    EXPECT_EQ(BattleStrength(150), 25);

    // 0, -4 and 206 name no country; each gives a total of 12, the same total as the wealth 5 and
    // wealth 3 rows.
    for (const std::int16_t outside : {std::int16_t{0}, std::int16_t{-4}, std::int16_t{206}}) {
        std::int32_t mech = 0, inf = 0, air = 0;
        std::int16_t total = 0;
        ComputeOwnerBars(outside, mech, inf, air, total);
        EXPECT_EQ(total, 12) << outside;
    }
}

}  // namespace
