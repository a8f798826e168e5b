/*
 * Tests one battle round of FightRound through the PlayTest fixture. Each test sets armies with
 * Hold, queues exactly two random fractions (the attacker's first), fights, and checks the
 * results: armies, the outcome code, the generals' counters, handover and elimination flags, and,
 * for a human general, the continent view's labels, status fills, explosion frames, waits and
 * sounds. BattleRoundDice and DefenderLossChance are checked by fighting every pair of throws once
 * and counting the defender's losses. Cases that change country 100's owner or general 3's
 * ideology restore them at the end, because the fixture is shared across the loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play_fixture.h"
#include "rules/battle_round.h"
#include "rules/general_counters.h"

namespace {

// Red and Blue are generals 1 and 2, the attacker's and the defender's owners. The tests compare a
// taken country's Colour and the status fills against them.
constexpr std::int32_t Red = RgbColour(200, 0, 0);
constexpr std::int32_t Blue = RgbColour(0, 0, 200);
constexpr std::int32_t Green = RgbColour(0, 160, 0);

// Countries 10 and 11 border each other on North America; 40 is its
// gateway to 41 in South America.
constexpr std::int16_t Attacker = 10;
// Cases reset both countries with Hold before each round, because a round takes an army from one
// of them.
constexpr std::int16_t Defender = 11;

// A draw that gives `roll` out of `range` values.
double Draw(int roll, int range) { return (roll + 0.5) / range; }
// Moves a draw just to one side of a slot edge. For example, 0.1 - Tiny and 0.1 + Tiny give rolls
// 0 and 1 of ten values.
constexpr double Tiny = 1e-9;

class BattleRound : public PlayTest {
protected:
    // Every general is a computer here, so the rounds touch no view. ShownBattleRound makes
    // general 1 human.
    void SetUp() override {
        PlayTest::SetUp();
        General(1, PlayerKindComputer, 1, Red);
        General(2, PlayerKindComputer, 2, Blue);
        General(3, PlayerKindComputer, 3, Green);
        CurrentPlayer = 1;
        Hold(Attacker, 1, 5);
        Hold(Defender, 2, 5);
        // Without this, every conquest of Defender would eliminate general 2 and set
        // SurrenderPending. Tests that need that, or need a one-country owner for Strength,
        // reassign country 100.
        Hold(100, 2, 3);  // general 2 holds more than the defending country
    }

    // Fights one round with these two draws, the attacker's first.
    void Fight(double attackerDraw, double defenderDraw, std::int16_t defender = Defender,
               std::int16_t attacker = Attacker) {
        QueueRandomFractionsForTest({attackerDraw, defenderDraw});
        // The defender comes first. Outcome and SurrenderPending are the fixture's values that the
        // round may set.
        FightRound(defender, attacker, Outcome, SurrenderPending);
        // A round that draws more or fewer than two fractions fails every test that fights.
        EXPECT_EQ(QueuedRandomFractionsLeft(), 0u) << "a round draws exactly two rolls";
    }

    // Gives the owner of `country` (its only country) this battle strength in
    // Real World Simulation: 2, 4 or 6.
    static void Strength(int country, int strength) {
        // The tests rely only on these two fields setting strengths 2, 4 and 6, and only while the
        // owner holds no other country.
        const int wealth = strength * 10;
        Countries[country].Wealth = static_cast<std::int16_t>(wealth);
        CountryInfos[country].AirIndex = strength == 2 ? 100 : 50;
    }

    // Set to 0 before most rounds. It becomes 1 when the defender is emptied and taken, and 2 when
    // the attacker is left with one army (ArmiesCase).
    std::int16_t Outcome = 0;
};

// RealWorld is 0 for the normal rules and -1 for Real World Simulation. DefenderLoses says which
// side ends at 4 armies after starting at 5.
struct LoserCase {
    std::string Name;
    std::int16_t RealWorld;
    int StrengthA, StrengthD;  // Real World Simulation only
    double DrawA, DrawD;
    bool SupportersShareAttackersIdeology;
    bool DefenderLoses;
};

TEST_F(BattleRound, TheHigherRollWinsAndTiesFollowTheRuleSet) {
    const LoserCase cases[] = {
        {"normal, attacker rolls higher", 0, 0, 0, Draw(4, 7), Draw(2, 7), false, true},
        {"normal, defender rolls higher", 0, 0, 0, Draw(2, 7), Draw(4, 7), true, false},
        {"normal, top rolls 6 against 5", 0, 0, 0, 0.99999, Draw(5, 7), false, true},
        {"normal tie, people back the attacker's ideology", 0, 0, 0, Draw(3, 7), Draw(3, 7), true, true},
        {"normal tie, people back another ideology", 0, 0, 0, Draw(3, 7), Draw(3, 7), false, false},
        {"real world tie always costs the defender", -1, 4, 4, Draw(3, 10), Draw(3, 10), false, true},
        // Strengths 4 and 4: both rolls take 10 values, 0..9.
        {"4/4, defender's 0 ties", -1, 4, 4, 0.0, 0.1 - Tiny, false, true},
        {"4/4, defender's 1 beats 0", -1, 4, 4, 0.0, 0.1 + Tiny, false, false},
        {"4/4, attacker's 0 loses to 1", -1, 4, 4, 0.1 - Tiny, 0.15, false, false},
        {"4/4, attacker's 1 ties 1", -1, 4, 4, 0.1 + Tiny, 0.15, false, true},
        // Strengths 6 and 2: the attacker rolls 0..11, the defender 0..9.
        {"6/2, defender's 0 ties", -1, 6, 2, 0.0, 0.1 - Tiny, false, true},
        {"6/2, defender's 1 beats 0", -1, 6, 2, 0.0, 0.1 + Tiny, false, false},
        {"6/2, attacker's 0 loses to 1", -1, 6, 2, 1.0 / 12 - Tiny, 0.15, false, false},
        {"6/2, attacker's 1 ties 1", -1, 6, 2, 1.0 / 12 + Tiny, 0.15, false, true},
        {"6/2, top rolls 11 against 9", -1, 6, 2, 0.99999, 0.99999, false, true},
        {"2/6, top rolls 9 against 11", -1, 2, 6, 0.99999, 0.99999, false, false},
    };
    for (const LoserCase& c : cases) {
        Hold(Attacker, 1, 5);
        Hold(Defender, 2, 5);
        // Set on every case, so a Real World case never leaks into the next normal one.
        RealWorldMode = c.RealWorld;
        if (c.RealWorld) {
            Strength(Attacker, c.StrengthA);
            Strength(Defender, c.StrengthD);
            // Restored to general 2 after the case, so later normal cases again see an owner with
            // two countries.
            Countries[100].Owner = 3;  // the defender's owner holds only the defender
        }
        // The tie rule reads the defender's supporters. General 3 takes the attacker's ideology
        // (1) or keeps its own (3), and the supported player is 3 or the defender's own owner.
        Countries[Defender].SupportedPlayer = c.SupportersShareAttackersIdeology ? 3 : 2;
        Players[3].Ideology = c.SupportersShareAttackersIdeology ? 1 : 3;
        Outcome = 0;
        Fight(c.DrawA, c.DrawD);
        EXPECT_EQ(Countries[Attacker].Armies, c.DefenderLoses ? 5 : 4) << c.Name;
        EXPECT_EQ(Countries[Defender].Armies, c.DefenderLoses ? 4 : 5) << c.Name;
        EXPECT_EQ(Outcome, 0) << c.Name;
        Countries[100].Owner = 2;
        Players[3].Ideology = 3;
    }
}

// RangeA and RangeD are the number of values each roll can take. Chance is the share of the RangeA
// × RangeD pairs that cost the defender an army.
struct DiceCase {
    std::string Name;
    std::int16_t RealWorld;
    int StrengthA, StrengthD;  // Real World Simulation only
    bool SupportersShareAttackersIdeology;
    std::int64_t RangeA, RangeD;
    double Chance;  // of a round that costs the defender an army
};

// The chance the game host judges battles by is the share of the throws
// that FightRound itself turns against the defender: every pair of throws
// is fought once.
TEST_F(BattleRound, TheDefendersChanceOfALossIsTheShareOfThrowsThatCostHimAnArmy) {
    // These are counts of winning pairs. Normal dice, 7 by 7: the attacker is strictly higher in
    // 21 of 49 pairs, or 21 + 7 ties = 28. In 4/4, ties cost the defender: 45 + 10 = 55 of 100. In
    // 6/2, the pairs with a ≥ d sum 12 + 11 + … + 3 = 75 of 120. In 2/6, they sum 1 + 2 + … + 10 =
    // 55 of 120.
    const DiceCase cases[] = {
        {"normal, ties to the defender", 0, 0, 0, false, 7, 7, 21.0 / 49},
        {"normal, the people back the attacker's ideology", 0, 0, 0, true, 7, 7, 28.0 / 49},
        {"real world 4/4", -1, 4, 4, false, 10, 10, 55.0 / 100},
        {"real world 6/2", -1, 6, 2, false, 12, 10, 75.0 / 120},
        {"real world 2/6", -1, 2, 6, false, 10, 12, 55.0 / 120},
    };
    for (const DiceCase& c : cases) {
        RealWorldMode = c.RealWorld;
        if (c.RealWorld) {
            Strength(Attacker, c.StrengthA);
            Strength(Defender, c.StrengthD);
            Countries[100].Owner = 3;
        }
        Countries[Defender].SupportedPlayer = c.SupportersShareAttackersIdeology ? 3 : 2;
        Players[3].Ideology = c.SupportersShareAttackersIdeology ? 1 : 3;
        Hold(Attacker, 1, 5);
        Hold(Defender, 2, 5);
        // The dice are read once, before the loop. Hold restores both sides to 5 armies before
        // every throw, so each pair faces the same countries.
        const RoundDice dice = BattleRoundDice(Defender, Attacker);
        EXPECT_EQ(dice.AttackerRange, c.RangeA) << c.Name;
        EXPECT_EQ(dice.DefenderRange, c.RangeD) << c.Name;
        int defenderLosses = 0;
        for (std::int64_t a = 0; a < c.RangeA; ++a) {
            for (std::int64_t d = 0; d < c.RangeD; ++d) {
                Hold(Attacker, 1, 5);
                Hold(Defender, 2, 5);
                Fight(Draw(static_cast<int>(a), static_cast<int>(c.RangeA)),
                      Draw(static_cast<int>(d), static_cast<int>(c.RangeD)));
                // After a round from 5 each, only the defender's loss leaves him at 4.
                defenderLosses += Countries[Defender].Armies == 4 ? 1 : 0;
            }
        }
        const double share = static_cast<double>(defenderLosses) / static_cast<double>(c.RangeA * c.RangeD);
        EXPECT_DOUBLE_EQ(share, c.Chance) << c.Name;
        // The computed chance must equal the counted share, not just come close to it.
        EXPECT_DOUBLE_EQ(DefenderLossChance(dice), c.Chance) << c.Name;
        Countries[100].Owner = 2;
        Players[3].Ideology = 3;
    }
}

// Liquidated counts armies a general destroyed, and Casualties counts armies he lost. The digits
// after the army counts are the general numbers: 1 for the attacker's owner, 2 for the defender's.
struct ArmiesCase {
    std::string Name;
    int AttackerArmies, DefenderArmies;
    bool DefenderLoses;
    int AttackerAfter, DefenderAfter;
    std::int16_t Outcome;
    int Liquidated1, Casualties1, Liquidated2, Casualties2;
};

// Traced outcomes: an attacker at 2 who loses ends at 1 with outcome 2. A defender at 1 who loses
// is taken with outcome 1. An attacker with 0 armies changes nothing at all, even though the round
// still draws its two rolls.
TEST_F(BattleRound, ArmiesOutcomeCountersAndTakeOver) {
    const ArmiesCase cases[] = {
        {"attacker at 2 loses", 2, 5, false, 1, 5, 2, 0, 1, 1, 0},
        {"attacker at 3 loses", 3, 5, false, 2, 5, 0, 0, 1, 1, 0},
        {"defender at 2 loses", 5, 2, true, 5, 1, 0, 1, 0, 0, 1},
        {"defender at 1 loses", 5, 1, true, 5, 0, 1, 1, 0, 0, 1},
        // Never below 0: a defender with no army falls on the first round it
        // loses; no army fell, so no counter moves.
        {"defender at 0 loses", 5, 0, true, 5, 0, 1, 0, 0, 0, 0},
        {"defender at 0 wins", 5, 0, false, 4, 0, 0, 0, 1, 1, 0},
        {"attacker at 0 loses", 0, 5, false, 0, 5, 0, 0, 0, 0, 0},
    };
    for (const ArmiesCase& c : cases) {
        for (int g = 1; g <= 2; ++g) Players[g].Casualties = Players[g].Liquidated = 0;
        Hold(Attacker, 1, c.AttackerArmies);
        Hold(Defender, 2, c.DefenderArmies);
        Countries[Defender].SupportedPlayer = 3;
        // These values are set only so the test can see that a handover keeps both the supporters
        // and the garrison.
        Countries[Defender].OccupationArmies = 4;
        Outcome = 0;
        SurrenderPending = 0;
        if (c.DefenderLoses) {
            // A roll of 6 against 0 decides the round whatever the tie rule, so each case picks
            // its loser by the draws alone.
            Fight(Draw(6, 7), Draw(0, 7));
        } else {
            Fight(Draw(0, 7), Draw(6, 7));
        }
        EXPECT_EQ(Countries[Attacker].Armies, c.AttackerAfter) << c.Name;
        EXPECT_EQ(Countries[Defender].Armies, c.DefenderAfter) << c.Name;
        EXPECT_EQ(Outcome, c.Outcome) << c.Name;
        EXPECT_EQ(Players[1].Liquidated, c.Liquidated1) << c.Name;
        EXPECT_EQ(Players[1].Casualties, c.Casualties1) << c.Name;
        EXPECT_EQ(Players[2].Liquidated, c.Liquidated2) << c.Name;
        EXPECT_EQ(Players[2].Casualties, c.Casualties2) << c.Name;
        // Only a round that empties the defender hands it over, with 0 armies.
        const CountryState& taken = Countries[Defender];
        // A handover gives the country general 1's owner, ideology and colour at once. Any round
        // that does not empty the country leaves all three as general 2's.
        const bool handedOver = c.Outcome == 1;
        EXPECT_EQ(taken.Owner, handedOver ? 1 : 2) << c.Name;
        EXPECT_EQ(taken.Ideology, handedOver ? 1 : 2) << c.Name;
        EXPECT_EQ(taken.Colour, handedOver ? Red : Blue) << c.Name;
        EXPECT_EQ(taken.SupportedPlayer, 3) << c.Name;
        EXPECT_EQ(taken.OccupationArmies, 4) << c.Name;
        // Country 100 is still general 2's, so no conquest here eliminates anyone.
        EXPECT_EQ(SurrenderPending, 0) << c.Name;
    }
}

TEST_F(BattleRound, CountersAtTheirBoundStayThere) {
    for (const bool defenderLoses : {true, false}) {
        // Both counters of both generals start at the bound. The round must still move an army
        // while leaving every counter unchanged.
        for (int g = 1; g <= 2; ++g) Players[g].Casualties = Players[g].Liquidated = MaxGeneralCounter;
        Hold(Attacker, 1, 5);
        Hold(Defender, 2, 5);
        Outcome = 0;
        if (defenderLoses) {
            Fight(Draw(6, 7), Draw(0, 7));
        } else {
            Fight(Draw(0, 7), Draw(6, 7));
        }
        EXPECT_EQ(Countries[defenderLoses ? Defender : Attacker].Armies, 4);
        for (int g = 1; g <= 2; ++g) {
            EXPECT_EQ(Players[g].Casualties, MaxGeneralCounter);
            EXPECT_EQ(Players[g].Liquidated, MaxGeneralCounter);
        }
    }
}

TEST_F(BattleRound, AnOutcomeAlreadySetIsLeftAsItWas) {
    // A round from 5 armies each sets no outcome of its own, so the preset 7 must survive it.
    Outcome = 7;
    Fight(Draw(6, 7), Draw(0, 7));
    EXPECT_EQ(Outcome, 7);
}

// PendingBefore and PendingAfter are SurrenderPending before and after the round. From and To are
// the eliminated and the conquering general, 0 when nobody is eliminated.
struct EliminationCase {
    std::string Name;
    int DefenderOwner;
    bool OwnerHoldsAnother;
    int DefenderArmies;
    std::int16_t PendingBefore;
    std::int16_t PendingAfter;
    int From, To;
};

TEST_F(BattleRound, TakingAGeneralsLastCountryRecordsTheElimination) {
    const EliminationCase cases[] = {
        {"last country of general 2", 2, false, 1, 0, -1, 2, 1},
        {"general 2 holds another", 2, true, 1, 0, 0, 0, 0},
        {"general 2 holds another, flag passed in set", 2, true, 1, -1, 0, 0, 0},
        {"a neutral country", 0, false, 1, 0, 0, 0, 0},
        // A round that empties nothing leaves the flag and the two generals.
        {"flag passed in set, defender survives", 2, false, 3, -1, -1, 0, 0},
    };
    for (const EliminationCase& c : cases) {
        for (int g = 0; g <= MaxGenerals; ++g) Players[g].Casualties = Players[g].Liquidated = 0;
        Hold(Attacker, 1, 5);
        Hold(Defender, c.DefenderOwner, c.DefenderArmies);
        // Country 100 is the owner's second country or general 3's, which decides whether the
        // conquest is an elimination.
        Hold(100, c.OwnerHoldsAnother ? c.DefenderOwner : 3, 3);
        SurrenderPending = c.PendingBefore;
        SurrenderFrom = SurrenderTo = 0;
        Outcome = 0;
        Fight(Draw(6, 7), Draw(0, 7));
        EXPECT_EQ(SurrenderPending, c.PendingAfter) << c.Name;
        EXPECT_EQ(SurrenderFrom, c.From) << c.Name;
        EXPECT_EQ(SurrenderTo, c.To) << c.Name;
        if (c.DefenderOwner == 0) {
            // Nobody's armies are nobody's casualties.
            for (int g = 0; g <= MaxGenerals; ++g) EXPECT_EQ(Players[g].Casualties, 0) << c.Name << g;
            // The attacker is still credited with the army he destroyed.
            EXPECT_EQ(Players[1].Liquidated, 1) << c.Name;
        }
    }
}

TEST_F(BattleRound, BadCountriesOrNoCurrentGeneralChangeNothing) {
    const auto before = Countries;
    // The pairs are country 0, country 206, a negative index, and a country attacking itself. Then
    // CurrentPlayer 0 and 9 are tried with a valid pair. The whole Countries array must compare
    // equal to the copy taken before.
    const std::int16_t pairs[][2] = {{0, Attacker}, {Defender, 206}, {-3, Attacker}, {Defender, Defender}};
    for (const auto& pair : pairs) FightRound(pair[0], pair[1], Outcome, SurrenderPending);
    CurrentPlayer = 0;
    FightRound(Defender, Attacker, Outcome, SurrenderPending);
    CurrentPlayer = 9;
    FightRound(Defender, Attacker, Outcome, SurrenderPending);
    EXPECT_EQ(Countries, before);
    EXPECT_EQ(Outcome, 0);
}

// A human general's rounds are shown on the continent map.
class ShownBattleRound : public BattleRound {
protected:
    // Country 41 lies past the 40 shown countries that start at 1. That makes 40 → 41 a round
    // across continents.
    void SetUp() override {
        BattleRound::SetUp();
        Players[1].Kind = PlayerKindHuman;
        ShownContinentFirst = 1;
        ShownContinentCountries = 40;
        // Elements are country - ShownContinentFirst + 1.
        ContinentView.CountryButtons[Attacker] = {3000, 900, 200, 195};
        // (480 - 185) / 2 = 147.5: the top lands on a half.
        ContinentView.CountryButtons[Defender] = {1000, 2000, 300, 185};
    }

    // The explosion is expected at one spot for every frame, with steps exactly frameSeconds
    // apart. One extra step with Frame -1 hides it.
    void ExpectBlast(std::int32_t top, std::int32_t left, const std::vector<int>& frames,
                     double frameSeconds, const std::string& what) {
        const auto& steps = ContinentView.BlastSteps;
        ASSERT_EQ(steps.size(), frames.size() + 1) << what;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(steps[i].Frame, frames[i]) << what << i;
            EXPECT_EQ(steps[i].Top, top) << what << i;
            EXPECT_EQ(steps[i].Left, left) << what << i;
            EXPECT_NEAR(steps[i + 1].At - steps[i].At, frameSeconds, 1e-9) << what << i;
        }
        EXPECT_EQ(steps.back().Frame, -1) << what << ": hidden at the end";
        EXPECT_FALSE(ContinentView.BlastVisible) << what;
    }
};

TEST_F(ShownBattleRound, DefenderLossShowsItsArmiesStatusAndAnExplosionOnItsButton) {
    Countries[Defender].SupportedPlayer = 3;
    Fight(Draw(5, 7), Draw(1, 7));
    // Only the losing side's army line is written. The other side's line stays empty.
    EXPECT_EQ(ContinentView.Label_Attackee_Armies, "Armies      : 4");
    EXPECT_EQ(ContinentView.Label_Attacker_Armies, "");
    // The two fills are the owner's colour (general 2) and his supporters' colour (general 3).
    EXPECT_EQ(ContinentView.AttackeeStatusFills,
              (std::vector<RecordingContinentMapView::StatusFill>{{100, 30, 250, 170, Blue},
                                                                   {300, 30, 450, 170, Green}}));
    // 2000 - 147.5 = 1852.5 goes to the even 1852; 1000 - 90 = 910.
    ExpectBlast(1852, 910, {0, 1, 2, 3}, 0.08, "four frames");
    // Four frames of 0.08 seconds make 0.32 seconds of waiting.
    EXPECT_NEAR(Waited(), 0.32, 1e-9);
    EXPECT_EQ(Sound.Waves, (std::vector<int>{102}));
}

TEST_F(ShownBattleRound, AttackerLossShowsItsArmiesAndAnExplosionOnItsButton) {
    Fight(Draw(1, 7), Draw(5, 7));
    EXPECT_EQ(ContinentView.Label_Attacker_Armies, "Armies      : 4");
    EXPECT_EQ(ContinentView.Label_Attackee_Armies, "");
    EXPECT_TRUE(ContinentView.AttackeeStatusFills.empty());
    // The attacker's button gives (480 - 195) / 2 = 142.5. So 900 - 142.5 = 757.5 goes to the even
    // 758, and (480 - 200) / 2 = 140 gives the left.
    ExpectBlast(900 - 142, 3000 - 140, {0, 1, 2, 3}, 0.08, "four frames");
}

TEST_F(ShownBattleRound, AcrossContinentsTheExplosionSitsOnTheLinkArrow) {
    Hold(40, 1, 5);
    Hold(41, 2, 5);
    // The explosion is centred on the arrow, 240 each way: 3000 - 240 = 2760 for the left.
    ContArrowX = 3000.0f;
    ContArrowY = 1500.5f;
    Fight(Draw(5, 7), Draw(1, 7), 41, 40);
    // 1500.5 - 240 = 1260.5 goes to 1260.
    ExpectBlast(1260, 2760, {0, 1, 2, 3}, 0.08, "on the arrow");
}

TEST_F(ShownBattleRound, FastBlastShowsTheThirdFrameAloneAndSoundOffIsSilent) {
    // FastBlast shows frame 2 alone for 0.03 seconds. SoundOff keeps the wave list empty.
    FastBlast = 1;
    SoundOff = 1;
    Fight(Draw(5, 7), Draw(1, 7));
    ExpectBlast(1852, 910, {2}, 0.03, "one frame");
    EXPECT_NEAR(Waited(), 0.03, 1e-9);
    EXPECT_TRUE(Sound.Waves.empty());
}

TEST_F(ShownBattleRound, ArmyLinesShowTheGarrisonWhenRevolutionsShowIt) {
    struct Case {
        std::string Name;
        bool AttackerLoses;  // the line of the side that lost the round
        std::int16_t Revolutions;
        int Supported;
        std::string Line;
    };
    // With revolutions shown, the bracket holds the side's occupation armies (6 or 2) when its
    // people back another general, and 1 when they back general 1.
    const Case cases[] = {
        {"defender's people back the attacker", false, 1, 1, "Armies      : 4  (1)"},
        {"defender's people back another", false, 1, 3, "Armies      : 4  (6)"},
        {"revolutions without occupation armies shown", false, 0, 1, "Armies      : 4"},
        {"attacker's people back him", true, 1, 1, "Armies      : 4  (1)"},
        {"attacker's people back another", true, 1, 3, "Armies      : 4  (2)"},
    };
    for (const Case& c : cases) {
        Hold(Attacker, 1, 5);
        Hold(Defender, 2, 5);
        RevolutionMode = c.Revolutions;
        // Each side's own people and garrison, so a line read from the wrong
        // country shows.
        const std::int16_t side = c.AttackerLoses ? Attacker : Defender;
        const std::int16_t other = c.AttackerLoses ? Defender : Attacker;
        Countries[side].SupportedPlayer = static_cast<std::int16_t>(c.Supported);
        Countries[side].OccupationArmies = c.AttackerLoses ? 2 : 6;
        // The other country gets different supporters and a garrison of 9, so a line read from the
        // wrong country shows up in the expected text.
        Countries[other].SupportedPlayer = c.Supported == 1 ? 3 : 1;
        Countries[other].OccupationArmies = 9;
        if (c.AttackerLoses) {
            Fight(Draw(1, 7), Draw(5, 7));
        } else {
            Fight(Draw(5, 7), Draw(1, 7));
        }
        EXPECT_EQ(c.AttackerLoses ? ContinentView.Label_Attacker_Armies : ContinentView.Label_Attackee_Armies,
                  c.Line)
            << c.Name;
    }
    EXPECT_EQ(BattleArmiesCaption(12, 3, 1), "Armies      : 12  (3)");
    // A negative army count takes the place of the space after the colon. Mode 0 drops the bracket
    // entirely.
    EXPECT_EQ(BattleArmiesCaption(-1, 3, 0), "Armies      :-1");
}

// ShownContinentFirst and a button are set as for a human round. The computer's rounds must still
// move armies while leaving the view, the sound and the pacer untouched.
TEST_F(BattleRound, AComputerRoundTouchesNoViewPlaysNoSoundAndTakesNoTime) {
    ShownContinentFirst = 1;
    ContinentView.CountryButtons[Defender] = {1000, 2000, 300, 185};
    Fight(Draw(5, 7), Draw(1, 7));
    Fight(Draw(1, 7), Draw(5, 7));
    EXPECT_EQ(Countries[Defender].Armies, 4);
    EXPECT_EQ(Countries[Attacker].Armies, 4);
    EXPECT_EQ(ContinentView.Calls, 0);
    EXPECT_TRUE(Sound.Waves.empty());
    EXPECT_TRUE(Pacer.Steps.empty());
}

}  // namespace
