/*
 * Exercises SetUpNewWorld, the deal that starts a game: each general in play gets one base
 * country, and the other countries stay neutral or, under AllConquered, are handed out.
 * GameFixture supplies the world (LoadWorld picks the fixture or the generated one), and Enter
 * puts generals in slots. The tests then read back Countries, Players and the computer tables the
 * deal wrote. Bases derives each general's base from the country owners, and most checks build on
 * it. Seeded loops repeat the random draws so that rules about distinct bases and continents are
 * checked across many draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "rules/new_world_deal.h"

namespace {

class NewWorldDeal : public GameFixture {
protected:
    // The base of each general in play, 0 when he holds none (or more than one).
    std::vector<int> Bases() const {
        // Slot 0 is unused and stays 0. A general who owns a second country gets -1, so an
        // ASSERT_GT on his entry fails instead of accepting one of them.
        std::vector<int> bases(MaxGenerals + 1, 0);
        for (int s = 1; s <= MaxGenerals; ++s) {
            if (Players[s].Status == PlayerOut) continue;
            for (int k = 1; k <= MaxCountries; ++k)
                if (Countries[k].Owner == s) bases[s] = bases[s] ? -1 : k;
        }
        return bases;
    }
    bool IsBase(int k) const {
        const std::vector<int> bases = Bases();
        // The search starts at begin()+1 to skip the unused slot 0; k counts as a base only when
        // it is some general's single country.
        return std::find(bases.begin() + 1, bases.end(), k) != bases.end();
    }
    // The deal does not empty the owners itself; a real game's reset does.
    void ClearOwners() {
        // Seeded loops call this before each deal; otherwise the previous round's bases would stay
        // owned, and Bases would report -1 for generals who now own two countries.
        for (int k = 1; k <= MaxCountries; ++k) Countries[k].Owner = 0;
    }
    void EnterAll() {
        // Odd slots enter as humans and even slots as computers, so every one of the MaxGenerals
        // slots is in play.
        for (int s = 1; s <= MaxGenerals; ++s) Enter(s, s % 2 ? PlayerKindHuman : PlayerKindComputer);
    }
};

TEST_F(NewWorldDeal, NeutralDealsByDifficulty) {
    struct Case {
        std::int16_t Difficulty;
        int BaseArmies, MinArmies, MaxArmies, MinThreshold, MaxThreshold;
    };
    for (const bool generated : {false, true}) {
        // Each case holds the difficulty, base armies, neutral army range and neutral occupation
        // threshold range. Difficulty 1 gives bases 56 armies, neutrals 1 to 4 armies and
        // thresholds 2 to 3; difficulty 2 gives 30, 1 to 8 and 2 to 5.
        for (const Case& c : {Case{1, 56, 1, 4, 2, 3}, Case{2, 30, 1, 8, 2, 5}}) {
            SCOPED_TRACE(std::string(generated ? "generated world" : "fixture world") +
                         ", difficulty " + std::to_string(c.Difficulty));
            LoadWorld(generated);
            Difficulty = c.Difficulty;
            Enter(2);
            Enter(3, PlayerKindComputer);
            Enter(6, PlayerKindComputer, 0, 1);
            // Recruited, CurrentPlayer, TurnNumber, NewArmies and the armies pointer are set to
            // values the deal must overwrite: Recruited becomes the base armies, CurrentPlayer
            // becomes 2 (the first general in play), TurnNumber and NewArmies become 0, and the
            // pointer is hidden.
            Players[3].Recruited = 999;
            Players[6].Colour = 0;  // the deal colours him
            CurrentPlayer = 7;
            TurnNumber = 12;
            NewArmies = 4;
            View.ArmiesPointerVisible = true;
            SetUpNewWorld();

            // Sets keep the values sorted, so begin() and rbegin() give the smallest and largest
            // value dealt to the neutrals.
            std::set<int> armies, thresholds, supporters;
            for (int k = 1; k <= MaxCountries; ++k) {
                const CountryState& country = Countries[k];
                supporters.insert(country.SupportedPlayer);
                EXPECT_EQ(country.Ideology, Players[country.SupportedPlayer].Ideology) << k;
                // Bases are checked separately below; only neutral countries feed the army and
                // threshold ranges.
                if (IsBase(k)) continue;
                EXPECT_EQ(country.Owner, 0) << k;
                EXPECT_EQ(country.Colour, NeutralColour) << k;
                armies.insert(country.Armies);
                thresholds.insert(country.OccupationArmies);
            }
            EXPECT_EQ(*armies.begin(), c.MinArmies);
            EXPECT_EQ(*armies.rbegin(), c.MaxArmies);
            EXPECT_EQ(*thresholds.begin(), c.MinThreshold);
            EXPECT_EQ(*thresholds.rbegin(), c.MaxThreshold);
            // Every country supports one of the three generals in play, and each of the three is
            // supported somewhere.
            EXPECT_EQ(supporters, (std::set<int>{2, 3, 6}));

            const std::vector<int> bases = Bases();
            for (int s : {2, 3, 6}) {
                ASSERT_GT(bases[s], 0) << s;
                const CountryState& base = Countries[bases[s]];
                EXPECT_EQ(base.Armies, c.BaseArmies);
                EXPECT_EQ(base.SupportedPlayer, s);
                EXPECT_EQ(base.Ideology, Players[s].Ideology);
                EXPECT_EQ(base.Colour, IdeologyColours[Players[s].Ideology]);
                EXPECT_EQ(Players[s].Colour, base.Colour);
                EXPECT_EQ(Players[s].Recruited, c.BaseArmies);
            }
            // Human general 2 gets no stage; computers 3 and 6 get their base as their stage, and
            // ComputerBase stays 0 for every slot.
            EXPECT_EQ(ComputerStage[2], 0);
            EXPECT_EQ(ComputerStage[3], bases[3]);
            EXPECT_EQ(ComputerStage[6], bases[6]);
            for (int s = 0; s <= MaxGenerals; ++s) EXPECT_EQ(ComputerBase[s], 0);
            EXPECT_EQ(CurrentPlayer, 2);
            // PlayerCount is 8 even though only three generals entered.
            EXPECT_EQ(PlayerCount, 8);
            EXPECT_EQ(TurnNumber, 0);
            EXPECT_EQ(NewArmies, 0);
            EXPECT_FALSE(View.ArmiesPointerVisible);
        }
    }
}

TEST_F(NewWorldDeal, AllConqueredGivesEveryCountryToAGeneralInPlay) {
    for (const bool generated : {false, true}) {
        SCOPED_TRACE(generated ? "generated world" : "fixture world");
        LoadWorld(generated);
        // AllConquered set to -1 makes the deal give every country to a general instead of leaving
        // neutrals.
        AllConquered = -1;
        for (int s : {1, 4, 8}) Enter(s, PlayerKindComputer);
        SetUpNewWorld();
        std::set<int> owners;
        for (int k = 1; k <= MaxCountries; ++k) {
            const CountryState& country = Countries[k];
            owners.insert(country.Owner);
            EXPECT_EQ(country.Colour, Players[country.Owner].Colour) << k;
            // With three computer generals, ComputerStage holds each one's base, so it tells the
            // 56-army bases from the 1-army countries.
            const bool base =
                k == ComputerStage[1] || k == ComputerStage[4] || k == ComputerStage[8];
            EXPECT_EQ(country.Armies, base ? 56 : 1) << k;
        }
        EXPECT_EQ(owners, (std::set<int>{1, 4, 8}));
        for (int s : {1, 4, 8}) EXPECT_EQ(Countries[ComputerStage[s]].Owner, s);
    }
}

TEST_F(NewWorldDeal, RealWorldArmiesFollowThePeopleAndNeverPass99) {
    // In real-world mode, neutral armies follow PopIndex capped at 99, and the threshold is
    // PopIndex / 4 with a minimum of 2.
    RealWorldMode = -1;
    // Country 150 named exactly "China" is given PopIndex 99 by the deal, hence 99 armies and a
    // threshold of 99 / 4 = 24. Country 151's lowercase name keeps its own PopIndex of 30.
    CountryInfos[150].Name = "China";
    CountryInfos[151].Name = "china";
    Countries[151].PopIndex = 30;
    // PopIndex 150 caps the armies at 99, but the threshold uses the uncapped value: 150 / 4 = 37.
    Countries[152].PopIndex = 150;
    // 7 / 4 = 1, raised to the minimum threshold of 2.
    Countries[153].PopIndex = 7;
    // Only these countries are wealthy enough to be drawn as bases.
    for (int k = 1; k <= MaxCountries; ++k) Countries[k].Wealth = 10;
    // Eight wealthy countries for eight generals. The odd-numbered ones get wealth 20 and the even
    // ones 40, so both ends of the 20 to 40 band are used.
    for (int k : {5, 45, 60, 120, 160, 200, 201, 202}) Countries[k].Wealth = k % 2 ? 20 : 40;
    for (int s = 1; s <= MaxGenerals; ++s) Enter(s);
    SetUpNewWorld();

    for (int k = 1; k <= MaxCountries; ++k) {
        if (IsBase(k)) {
            EXPECT_GE(Countries[k].Wealth, 20) << k;
            EXPECT_LE(Countries[k].Wealth, 40) << k;
            continue;
        }
        EXPECT_EQ(Countries[k].Armies, std::min<int>(Countries[k].PopIndex, 99)) << k;
        EXPECT_EQ(Countries[k].OccupationArmies, std::max(Countries[k].PopIndex / 4, 2)) << k;
    }
    EXPECT_EQ(Countries[150].PopIndex, 99);
    EXPECT_EQ(Countries[150].Armies, 99);
    EXPECT_EQ(Countries[150].OccupationArmies, 24);
    EXPECT_EQ(Countries[151].Armies, 30);  // the name is compared case by case
    EXPECT_EQ(Countries[152].Armies, 99);
    EXPECT_EQ(Countries[152].OccupationArmies, 37);
    EXPECT_EQ(Countries[153].OccupationArmies, 2);
}

TEST_F(NewWorldDeal, DrawnBasesAreDistinctAndTheFirstSixOnSixContinents) {
    for (const bool generated : {false, true}) {
        LoadWorld(generated);
        // RealWorldMode 0 draws bases freely; -1 also requires the drawn base's wealth to lie
        // between 20 and 40.
        for (const std::int16_t realWorld : {0, -1}) {
            RealWorldMode = realWorld;
            for (int seed = 1; seed <= 40; ++seed) {
                SCOPED_TRACE(std::string(generated ? "generated world" : "fixture world") +
                             (realWorld ? ", real world" : "") + ", seed " + std::to_string(seed));
                SeedRandomForTest(static_cast<std::uint64_t>(seed));
                ClearOwners();
                EnterAll();
                SetUpNewWorld();
                const std::vector<int> bases = Bases();
                std::set<int> distinct, continents;
                for (int s = 1; s <= MaxGenerals; ++s) {
                    ASSERT_GT(bases[s], 0) << s;
                    distinct.insert(bases[s]);
                    // Only the first six generals must sit on six different continents; generals 7
                    // and 8 may share a continent with anyone.
                    if (s <= 6) continents.insert(CountryInfos[bases[s]].Continent);
                    if (realWorld) {
                        EXPECT_GE(Countries[bases[s]].Wealth, 20) << s;
                        EXPECT_LE(Countries[bases[s]].Wealth, 40) << s;
                    }
                }
                // Eight distinct positive entries mean each general owns exactly one country and
                // no two share a base.
                EXPECT_EQ(distinct.size(), 8u);
                EXPECT_EQ(continents.size(), 6u);
            }
        }
    }
}

TEST_F(NewWorldDeal, ChosenBasesAreTakenAsTheyStand) {
    // Generals 1 and 2 choose countries 12 and 30; generals 3 and 7 have bases drawn for them.
    Enter(1, PlayerKindHuman, 12);
    Enter(2, PlayerKindHuman, 30);  // same continent as 12: accepted unchecked
    Enter(3);
    Enter(7, PlayerKindComputer);
    Players[5].BaseCountry = 60;  // an empty slot's choice is still never drawn
    for (int seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandomForTest(static_cast<std::uint64_t>(seed));
        ClearOwners();
        SetUpNewWorld();
        const std::vector<int> bases = Bases();
        EXPECT_EQ(bases[1], 12);
        EXPECT_EQ(bases[2], 30);
        for (int s : {3, 7}) {
            ASSERT_GT(bases[s], 0);
            // Drawn bases avoid continent 1, where the chosen bases 12 and 30 lie, and never take
            // 60, the choice of the empty slot.
            EXPECT_NE(CountryInfos[bases[s]].Continent, 1);
            EXPECT_NE(bases[s], 60);
        }
        // The two drawn bases also land on different continents from each other.
        EXPECT_NE(CountryInfos[bases[3]].Continent, CountryInfos[bases[7]].Continent);
    }
}

TEST_F(NewWorldDeal, AChosenBaseThatIsTakenOrNoCountryIsDrawnInstead) {
    // Slot 5 chose slot 2's base; slots 6 and 8 chose no country at all.
    Enter(2, PlayerKindHuman, 100);
    // Slot 5 asks for 100, already claimed by slot 2; 300 and -4 name no country.
    Enter(5, PlayerKindComputer, 100);
    Enter(6, PlayerKindHuman, 300);
    Enter(8, PlayerKindHuman, -4);
    SetUpNewWorld();
    const std::vector<int> bases = Bases();
    // Slot 2 keeps 100 with 56 armies; slots 5, 6 and 8 are drawn other bases, each with the same
    // 56 armies.
    EXPECT_EQ(bases[2], 100);
    EXPECT_EQ(Countries[100].Armies, 56);
    for (int s : {5, 6, 8}) {
        EXPECT_GT(bases[s], 0) << s;
        EXPECT_NE(bases[s], 100) << s;
        EXPECT_EQ(Countries[bases[s]].Armies, 56) << s;
    }
    // Computer 5's stage is the base he was drawn, not the 100 he asked for.
    EXPECT_EQ(ComputerStage[5], bases[5]);
}

TEST_F(NewWorldDeal, RulesNoCountryCanMeetAreDroppedContinentFirst) {
    RealWorldMode = -1;
    for (int k = 1; k <= MaxCountries; ++k) Countries[k].Wealth = 10;
    // Continent 1 alone has wealthy countries: after the first base the
    // free-continent rule must give way, the wealth rule not.
    for (int k = 1; k <= 20; ++k) Countries[k].Wealth = 30;
    // With eight generals and wealth only on countries 1 to 20, the deal can finish only by
    // placing every base on that one continent.
    EnterAll();
    SetUpNewWorld();
    const std::vector<int> bases = Bases();
    for (int s = 1; s <= MaxGenerals; ++s) {
        ASSERT_GT(bases[s], 0) << s;
        EXPECT_LE(bases[s], 20) << s;
    }
}

TEST_F(NewWorldDeal, FinishesWhenChosenBasesUseUpTheOnlyEligibleCountries) {
    RealWorldMode = -1;
    for (int k = 1; k <= MaxCountries; ++k) Countries[k].Wealth = 10;
    // Six countries with wealth 25 are the only ones eligible in real-world mode, and the existing
    // comment places 3 and 70 in North America and Africa.
    for (int k : {3, 50, 70, 130, 170, 199}) Countries[k].Wealth = 25;
    for (int seed = 1; seed <= 1000; ++seed) {
        SeedRandomForTest(static_cast<std::uint64_t>(seed));
        ClearOwners();
        EnterAll();
        // The only eligible countries of North America and Africa are chosen,
        // both by generals who come after those who draw.
        Players[7].BaseCountry = 3;
        // Generals 7 and 8 choose 3 and 70 but come after the drawing generals, so the draws must
        // leave those two countries free.
        Players[8].BaseCountry = 70;
        SetUpNewWorld();
        const std::vector<int> bases = Bases();
        std::set<int> distinct(bases.begin() + 1, bases.end());
        ASSERT_EQ(distinct.size(), 8u) << seed;
        ASSERT_EQ(bases[7], 3) << seed;
        ASSERT_EQ(bases[8], 70) << seed;
        // A smallest entry above 0 rules out any general with no country (0) or two countries
        // (-1).
        ASSERT_GT(*distinct.begin(), 0) << seed;
    }
}

TEST_F(NewWorldDeal, RealWorldDealsOfTheGeneratedWorldAlwaysFinish) {
    LoadWorld(true);
    RealWorldMode = -1;
    // The wealth band a real-world drawn base must fall in.
    const auto wealthy = [](int k) { return Countries[k].Wealth >= 20 && Countries[k].Wealth <= 40; };
    int china = 0;
    std::vector<int> oceania;
    for (int k = 1; k <= MaxCountries; ++k) {
        // China is found by its trimmed name in the generated world, to check its 99 armies and 24
        // threshold below.
        if (CountryInfos[k].Name.Trimmed() == "China") china = k;
        if (CountryInfos[k].Continent == 6 && wealthy(k)) oceania.push_back(k);
    }
    ASSERT_GT(china, 0);
    ASSERT_FALSE(oceania.empty());
    // Oceania (continent 6) has one or two eligible countries; with one, generals 7 and 8 both
    // choose it and one of them gets a drawn base.
    ASSERT_LE(oceania.size(), 2u);

    for (int seed = 1; seed <= 1000; ++seed) {
        SeedRandomForTest(static_cast<std::uint64_t>(seed));
        ClearOwners();
        EnterAll();
        // The last generals choose Oceania's wealthy countries, so the sixth
        // drawn base finds no free continent left.
        Players[8].BaseCountry = static_cast<std::int16_t>(oceania.front());
        Players[7].BaseCountry = static_cast<std::int16_t>(oceania.back());
        SetUpNewWorld();
        const std::vector<int> bases = Bases();
        std::set<int> distinct(bases.begin() + 1, bases.end()), continents;
        ASSERT_EQ(distinct.size(), 8u) << seed;
        ASSERT_GT(*distinct.begin(), 0) << seed;
        for (int s = 1; s <= 6; ++s) {
            // The first six generals draw their bases and all fall in the wealth band; only the
            // first five are held to distinct continents.
            ASSERT_TRUE(wealthy(bases[s])) << seed << " " << s;
            if (s <= 5) continents.insert(CountryInfos[bases[s]].Continent);
        }
        ASSERT_EQ(continents.size(), 5u) << seed;
        ASSERT_EQ(continents.count(6), 0u) << seed;
        // China is checked only when no general drew it as a base.
        if (!IsBase(china)) {
            ASSERT_EQ(Countries[china].Armies, 99) << seed;
            ASSERT_EQ(Countries[china].OccupationArmies, 24) << seed;
        }
        for (int k = 1; k <= MaxCountries; ++k) {
            // Every country that is not a base follows PopIndex: armies capped at 99, threshold a
            // quarter of it, at least 2.
            if (std::find(bases.begin() + 1, bases.end(), k) != bases.end()) continue;
            const int people = Countries[k].PopIndex;
            ASSERT_EQ(Countries[k].Armies, std::min(people, 99)) << seed << " " << k;
            ASSERT_EQ(Countries[k].OccupationArmies, std::max(people / 4, 2)) << seed << " " << k;
        }
    }
}

TEST_F(NewWorldDeal, SupportersComeOnlyFromTheGeneralsInPlay) {
    Enter(1);
    Enter(2);
    SetUpNewWorld();
    std::set<int> supporters;
    for (int k = 1; k <= MaxCountries; ++k) supporters.insert(Countries[k].SupportedPlayer);
    // Supporters come only from generals 1 and 2, and the first general in play becomes current.
    EXPECT_EQ(supporters, (std::set<int>{1, 2}));
    EXPECT_EQ(CurrentPlayer, 1);
}

TEST_F(NewWorldDeal, InternetPlayLeavesTheFirstGeneralToTheHost) {
    InternetMode = 1;
    CurrentPlayer = 0;
    Enter(3);
    Enter(4);
    SetUpNewWorld();
    // In internet play CurrentPlayer stays 0, yet general 3 still gets exactly one country.
    EXPECT_EQ(CurrentPlayer, 0);
    EXPECT_EQ(CountriesOf(3), 1);
}

TEST_F(NewWorldDeal, AnIdeologyWithoutAColourLeavesTheColoursAlone) {
    Enter(1, PlayerKindHuman, 0, 9);
    // Ideology 9 has no entry among the ideology colours, so the deal leaves this colour and keeps
    // the base neutral.
    Players[1].Colour = 12345;
    SetUpNewWorld();
    EXPECT_EQ(Players[1].Colour, 12345);
    EXPECT_EQ(Countries[Bases()[1]].Colour, NeutralColour);
}

TEST_F(NewWorldDeal, WithNobodyInPlayNothingChanges) {
    const auto before = Countries;
    CurrentPlayer = 3;
    SetUpNewWorld();
    // With no general entered, the deal changes no country and leaves CurrentPlayer where it was.
    EXPECT_EQ(Countries, before);
    EXPECT_EQ(CurrentPlayer, 3);
}

}  // namespace
