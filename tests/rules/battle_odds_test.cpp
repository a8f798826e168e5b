#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "rules/battle_odds.h"

namespace {

// The chance of every end of a battle fought to its end, round by round: it
// stops once the defender is empty (a conquest) or the attacker is down to
// one army. Ends[l][k]: the attacker lost l armies, the defender k.
struct FoughtOut {
    std::array<std::array<double, 12>, 12> Conquest{};
    std::array<std::array<double, 12>, 12> Stopped{};
};

FoughtOut FightToTheEnd(double p, int attackers, int defenders) {
    FoughtOut ends;
    std::array<std::array<double, 12>, 12> reach{};
    reach[0][0] = 1.0;
    // A defender that holds none still loses one round before he falls.
    const int needed = defenders == 0 ? 1 : defenders;
    for (int rounds = 0; rounds <= attackers + needed; ++rounds) {
        for (int l = 0; l <= rounds && l < 12; ++l) {
            const int k = rounds - l;
            if (k >= 12 || reach[l][k] == 0.0) continue;
            if (k == needed) {
                ends.Conquest[l][k] += reach[l][k];
            } else if (attackers - l <= 1) {
                ends.Stopped[l][k] += reach[l][k];
            } else {
                reach[l][k + 1] += reach[l][k] * p;
                reach[l + 1][k] += reach[l][k] * (1.0 - p);
            }
        }
    }
    return ends;
}

TEST(BattleOdds, ABattleEndIsNeverRatedLessLikelyThanTheRoundsMakeIt) {
    for (const double p : {21.0 / 49, 28.0 / 49, 75.0 / 120, 0.1}) {
        for (int attackers = 2; attackers <= 9; ++attackers) {
            for (int defenders = 0; defenders <= 8; ++defenders) {
                const FoughtOut ends = FightToTheEnd(p, attackers, defenders);
                const std::string what = "p " + std::to_string(p) + ", " + std::to_string(attackers) + " on " +
                                         std::to_string(defenders);
                for (int l = 0; l < 12; ++l) {
                    for (int k = 0; k < 12; ++k) {
                        // A conquest's chance is exact: every way to it is a
                        // way the attacker may fight.
                        const double conquest = BattleEndChance(p, l, k, true);
                        EXPECT_GE(conquest, ends.Conquest[l][k]) << what << " conquest " << l << "/" << k;
                        if (ends.Conquest[l][k] > 0) {
                            EXPECT_NEAR(conquest / ends.Conquest[l][k], 1.0, 2e-9) << what << " " << l << "/" << k;
                        }
                        // An attacker who stops earlier only makes a
                        // withdrawal's end less likely than fighting on.
                        EXPECT_GE(BattleEndChance(p, l, k, false), ends.Stopped[l][k]) << what << " " << l << "/" << k;
                    }
                }
            }
        }
    }
}

struct EndCase {
    const char* What;
    double P;
    int AttackerLosses, DefenderLosses;
    bool Conquest;
    double Chance;
};

TEST(BattleOdds, TheChanceOfABattlesEnd) {
    const double p = 3.0 / 7;
    const EndCase cases[] = {
        {"one round won", p, 0, 1, true, p},
        {"a conquest of 2 losing 1", p, 1, 2, true, 2 * p * p * (1 - p)},
        {"a withdrawal after 1 round won and 2 lost", p, 2, 1, false, 3 * p * (1 - p) * (1 - p)},
        {"no round fought", p, 0, 0, false, 1.0},
        {"56 defenders taken without a loss", p, 0, 56, true, 2.47343227527508e-21},
        {"99 defenders taken losing 49", p, 49, 99, true, 1.38138491787004e-09},
        {"99 defenders taken losing 48", p, 48, 99, true, 8.05807868757527e-10},
        {"a conquest with no round lost by the defender", p, 3, 0, true, 0.0},
        {"a round the dice never give", 0.0, 0, 1, true, 0.0},
    };
    for (const EndCase& c : cases) {
        const double chance = BattleEndChance(c.P, c.AttackerLosses, c.DefenderLosses, c.Conquest);
        if (c.Chance == 0.0) {
            EXPECT_EQ(chance, 0.0) << c.What;
        } else {
            EXPECT_NEAR(chance / c.Chance, 1.0, 2e-9) << c.What;
        }
    }
}

}  // namespace

namespace {

// The most an attacker can make of luck at most `chance` by when he stops:
// he fights on until the end so far is that lucky, then stops at once
// (a conquest ends the battle, and one army left ends it too).
double MostOftenThatLucky(double p, int attackers, int defenders, double chance) {
    const int needed = std::max(defenders, 1);
    std::array<std::array<double, 12>, 12> reach{};
    reach[0][0] = 1.0;
    double lucky = 0.0;
    for (int rounds = 0; rounds <= attackers + needed; ++rounds) {
        for (int l = 0; l <= rounds && l < 12; ++l) {
            const int k = rounds - l;
            if (k >= 12 || reach[l][k] == 0.0) continue;
            const bool conquest = k == needed;
            if (std::exp(BattleLuckLogChance(p, l, k, conquest, defenders)) <= chance) {
                lucky += reach[l][k];
            } else if (!conquest && attackers - l > 1) {
                reach[l][k + 1] += reach[l][k] * p;
                reach[l + 1][k] += reach[l][k] * (1.0 - p);
            }
        }
    }
    return lucky;
}

// However the attacker chooses to stop, an end whose luck is rated x comes
// at most with the chance x: the ratings of honest battles may be combined.
TEST(BattleOdds, ABattlesLuckIsATrueTailChanceWhereverTheAttackerStops) {
    for (const double p : {21.0 / 49, 28.0 / 49, 0.1, 0.8}) {
        for (int attackers = 2; attackers <= 9; ++attackers) {
            for (int defenders = 0; defenders <= 8; ++defenders) {
                const std::string what = "p " + std::to_string(p) + ", " + std::to_string(attackers) + " on " +
                                         std::to_string(defenders);
                // Every rating an end of this battle can have.
                for (int l = 0; l < attackers; ++l) {
                    for (int k = 0; k <= std::max(defenders, 1); ++k) {
                        const bool conquest = k == std::max(defenders, 1);
                        const double chance = std::exp(BattleLuckLogChance(p, l, k, conquest, defenders));
                        EXPECT_LE(MostOftenThatLucky(p, attackers, defenders, chance), chance * (1 + 1e-12))
                            << what << " " << l << "/" << k;
                    }
                }
            }
        }
    }
}

TEST(BattleOdds, TheLuckOfABattlesEnd) {
    const double p = 3.0 / 7;
    const struct {
        const char* What;
        int AttackerLosses, DefenderLosses;
        bool Conquest;
        int Defenders;
        double Chance;
    } cases[] = {
        {"10 defenders taken without a loss", 0, 10, true, 10, 2 * std::pow(p, 10)},
        {"2 defenders taken losing at most 1", 1, 2, true, 2, 2 * (p * p + 2 * p * p * (1 - p))},
        {"a defender that held none taken at once", 0, 1, true, 0, 2 * p},
        {"3 of 5 defenders beaten without a loss, then a withdrawal", 0, 3, false, 5, 2 * 4 * std::pow(p, 3)},
        {"a withdrawal that took nothing", 4, 0, false, 5, 1.0},
        {"a conquest that cost many", 30, 2, true, 2, 1.0},
    };
    for (const auto& c : cases) {
        const double chance = std::exp(BattleLuckLogChance(p, c.AttackerLosses, c.DefenderLosses, c.Conquest, c.Defenders));
        EXPECT_NEAR(chance / std::min(1.0, c.Chance), 1.0, 1e-8) << c.What;
    }
    // Dice that never take a defender's army make any win impossible.
    EXPECT_EQ(BattleLuckLogChance(0.0, 0, 1, true, 1), -std::numeric_limits<double>::infinity());
}

// The chi-square tail exactly, summed term by term in long double: what
// CombinedLogChance bounds.
double ExactCombinedLogChance(int claims, double luck) {
    long double largest = -std::numeric_limits<long double>::infinity();
    std::vector<long double> logs;
    for (int i = 0; i < claims; ++i) {
        logs.push_back(i * std::log(static_cast<long double>(luck)) - std::lgamma(i + 1.0L));
        largest = std::max(largest, logs.back());
    }
    long double sum = 0;
    for (const long double l : logs) sum += std::exp(l - largest);
    return static_cast<double>(std::min(0.0L, -luck + largest + std::log(sum)));
}

// Fisher's combination against the chi-square tail, from one claim to a
// hundred thousand, and luck far past what the plain product would hold:
// never below it, and where the chance is below one in a million (any line
// of the host's lies far below that), within two hundredths of it (as
// logarithms).
TEST(BattleOdds, CombinedChanceBoundsTheChiSquareTailTightly) {
    const struct {
        int Claims;
        double Luck;
        double LogChance;
    } cases[] = {
        {1, 5, -5.0},
        {2, 3, -1.6137056388801093812},
        {4, 34, -25.12322276684290366},
        {500, 500, -0.70511277596023771353},
        {300, 1000, -343.42859748512446036},
        {3000, 3500, -40.691916927969040876},
        {1000, 0.5, 0.0},
        {7, 0, 0.0},
        {0, 12, 0.0},
    };
    for (const auto& c : cases) {
        const double bound = CombinedLogChance(c.Claims, c.Luck);
        EXPECT_GE(bound, c.LogChance - 1e-9 * std::max(1.0, -c.LogChance)) << c.Claims << " claims, luck " << c.Luck;
        EXPECT_NEAR(bound, c.LogChance, c.LogChance < std::log(1e-6) ? 0.02 : 0.7) << c.Claims << " claims, luck " << c.Luck;
    }
    for (const int claims : {64, 65, 100, 1000, 10000, 100000}) {
        const double spread = std::sqrt(static_cast<double>(claims));
        for (const double sigmas : {-3.0, 0.0, 0.5, 2.0, 5.0, 8.0, 12.0, 40.0}) {
            const double luck = claims + sigmas * spread;
            const double exact = ExactCombinedLogChance(claims, luck);
            const double bound = CombinedLogChance(claims, luck);
            EXPECT_GE(bound, exact - 1e-9 * std::max(1.0, -exact)) << claims << " claims, luck " << luck;
            if (exact < std::log(1e-6)) {
                EXPECT_LT(bound - exact, 0.02) << claims << " claims, luck " << luck;
            }
        }
    }
    EXPECT_EQ(CombinedLogChance(3, std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

// However many honest battles came before it, a battle end the dice give
// less than once in a billion is refused: a judge that shares out a game's
// budget over its battles would take ever larger lies as the game goes on
// (here each lie is taken by a share of a billionth of a game after that
// many battles of one attacker's and one defender's loss).
TEST(BattleOdds, ABattleBelowTheLineIsRefusedWhateverCameBefore) {
    const double p = 3.0 / 7;
    const struct {
        int Before;
        int Taken;  // defenders taken for no loss
    } lies[] = {{0, 33}, {30, 33}, {60, 36}, {80, 40}, {1000, 33}, {100000, 33}};
    for (const auto& lie : lies) {
        LuckRatios ratios{};
        double luck = 0;
        for (int n = 0; n < lie.Before; ++n) {
            luck -= BattleLuckLogChance(p, 1, 1, false, 99);
            AddBattleToLuckRatios(ratios, p, 1, 1);
        }
        const double last = BattleLuckLogChance(p, 0, lie.Taken, true, lie.Taken);
        ASSERT_LT(last, std::log(1e-9));
        luck -= last;
        AddBattleToLuckRatios(ratios, p, 0, lie.Taken);
        const LuckMargins margins = JudgeLuck(lie.Before + 1, luck, last, ratios, 1e-9 / 16, 1e-9);
        EXPECT_LT(margins.Battle, 0) << lie.Before;
        // The same end an honest die gives once in a few hundred million is
        // taken.
        const double likely = BattleLuckLogChance(p, 0, 24, true, 24);
        ASSERT_GT(likely, std::log(1e-9));
        EXPECT_GT(JudgeLuck(lie.Before + 1, luck + last - likely, likely, ratios, 1e-9 / 16, 1e-9).Battle, 0)
            << lie.Before;
    }
}

}  // namespace

namespace {

// Under honest dice each luck ratio is a fair bet: over every end a battle
// can have, however the attacker chooses to stop (here: as soon as he is
// ahead, or when down to one army), its mean is 1.
TEST(BattleOdds, ALuckRatioIsAFairBetWhereverTheAttackerStops) {
    for (const double p : {21.0 / 49, 28.0 / 49, 0.1, 0.8}) {
        for (int attackers = 2; attackers <= 9; ++attackers) {
            for (int defenders = 0; defenders <= 8; ++defenders) {
                const int needed = std::max(defenders, 1);
                std::array<std::array<double, 12>, 12> reach{};
                reach[0][0] = 1.0;
                std::array<double, LuckFactors.size()> mean{};
                for (int rounds = 0; rounds <= attackers + needed; ++rounds) {
                    for (int l = 0; l <= rounds && l < 12; ++l) {
                        const int k = rounds - l;
                        if (k >= 12 || reach[l][k] == 0.0) continue;
                        if (k == needed || k > l || attackers - l <= 1) {
                            LuckRatios ratios{};
                            AddBattleToLuckRatios(ratios, p, l, k);
                            for (std::size_t i = 0; i < ratios.size(); ++i) mean[i] += reach[l][k] * std::exp(ratios[i]);
                        } else {
                            reach[l][k + 1] += reach[l][k] * p;
                            reach[l + 1][k] += reach[l][k] * (1.0 - p);
                        }
                    }
                }
                for (const double m : mean) EXPECT_NEAR(m, 1.0, 1e-9) << p << ", " << attackers << " on " << defenders;
            }
        }
    }
}

// A run of conquests of two defenders, none costing an army: each alone
// the dice give one time in five, a run of fourteen less than once in a
// billion. Fisher's combination of their tail chances never sees it.
TEST(BattleOdds, ARunOfSmallLuckyBattlesIsSeen) {
    const double p = 3.0 / 7;
    LuckRatios ratios{};
    int claims = 0;
    double luck = 0;
    for (int battle = 1; battle <= 14; ++battle) {
        AddBattleToLuckRatios(ratios, p, 0, 2);
        ++claims;
        luck -= BattleLuckLogChance(p, 0, 2, true, 2);
        EXPECT_EQ(LuckRunLogChance(ratios) < std::log(1e-9), battle == 14) << battle;
        EXPECT_GT(CombinedLogChance(claims, luck), std::log(0.1)) << battle;
    }
    EXPECT_EQ(LuckRunLogChance(LuckRatios{}), 0.0);
}

}  // namespace

namespace {

// A battle as a general fights it: 1 to 10 defenders, attacked from 2 to
// 2D + 2 armies more, each round taking the defender's army 3 or 4 times in
// 7, or `factor` times those odds on loaded dice. The attacker fights until
// the defender falls or he is down to one army, or, when `stopsWhenAhead`,
// stops as soon as he has taken two more than he lost.
struct Fought {
    double P = 0;
    int AttackerLosses = 0;
    int DefenderLosses = 0;
    int Defenders = 0;
    bool Conquest = false;
};

Fought FightOne(std::mt19937_64& dice, double factor, bool stopsWhenAhead) {
    Fought f;
    f.P = std::bernoulli_distribution(0.5)(dice) ? 3.0 / 7 : 4.0 / 7;
    f.Defenders = std::uniform_int_distribution<int>(1, 10)(dice);
    int attackers = f.Defenders + std::uniform_int_distribution<int>(2, 2 * f.Defenders + 2)(dice);
    std::bernoulli_distribution round(factor * f.P / (factor * f.P + 1 - f.P));
    while (f.DefenderLosses < f.Defenders && attackers > 1) {
        if (stopsWhenAhead && f.DefenderLosses >= f.AttackerLosses + 2) break;
        if (round(dice)) {
            ++f.DefenderLosses;
        } else {
            ++f.AttackerLosses;
            --attackers;
        }
    }
    f.Conquest = f.DefenderLosses == f.Defenders;
    return f;
}

// One general's battles before the judge refuses them, at most `battles`.
int BattlesJudged(std::mt19937_64& dice, double factor, bool stopsWhenAhead, int battles, double falseAlarm) {
    LuckRatios ratios{};
    double luck = 0;
    for (int n = 1; n <= battles; ++n) {
        const Fought f = FightOne(dice, factor, stopsWhenAhead);
        const double last = BattleLuckLogChance(f.P, f.AttackerLosses, f.DefenderLosses, f.Conquest, f.Defenders);
        luck -= last;
        AddBattleToLuckRatios(ratios, f.P, f.AttackerLosses, f.DefenderLosses);
        if (JudgeLuck(n, luck, last, ratios, falseAlarm, 1e-9).Least() < 0) return n;
    }
    return battles + 1;
}

// The judge refuses honest dice over a whole game, however long and however
// the general stops his battles, no more often than its budget allows: a
// judge given a budget of one in ten refuses at most about one honest
// general in ten (of 300, at most 30 plus the scatter of chance) over
// 1,000 battles. Judging each battle alone by the whole budget instead
// would refuse nearly every one of them.
TEST(BattleOdds, HonestDiceAreRefusedNoMoreOftenThanTheBudgetAtAnyLength) {
    constexpr double Budget = 0.1;
    constexpr int Generals = 300;
    std::mt19937_64 dice(7);
    for (const bool stopsWhenAhead : {false, true}) {
        int refused = 0;
        for (int g = 0; g < Generals; ++g) refused += BattlesJudged(dice, 1.0, stopsWhenAhead, 1000, Budget) <= 1000;
        // Binomial scatter: 30 expected at most, 45 is three standard
        // deviations beyond.
        EXPECT_LE(refused, 45) << stopsWhenAhead;
        RecordProperty(stopsWhenAhead ? "refused_stopping_when_ahead" : "refused_fighting_out", refused);
    }
    int alone = 0;
    for (int g = 0; g < 100; ++g) {
        for (int n = 1; n <= 1000; ++n) {
            const Fought f = FightOne(dice, 1.0, false);
            if (BattleLuckLogChance(f.P, f.AttackerLosses, f.DefenderLosses, f.Conquest, f.Defenders) <
                std::log(Budget)) {
                ++alone;
                break;
            }
        }
    }
    EXPECT_GT(alone, 90);
}

// Dice loaded by a little every round are refused within a few hundred
// battles at the game host's own budget (one in a billion games, shared by
// sixteen records), honest ones not in thousands.
TEST(BattleOdds, SteadilyLoadedDiceAreRefusedWithinAFewHundredBattles) {
    constexpr double HostBudget = 1e-9 / 16;
    std::mt19937_64 dice(11);
    const struct {
        double Factor;
        int Within;
    } loads[] = {{1.3, 1000}, {1.5, 450}, {2.0, 150}};
    for (const auto& load : loads) {
        for (int g = 0; g < 10; ++g)
            EXPECT_LE(BattlesJudged(dice, load.Factor, false, 5000, HostBudget), load.Within) << load.Factor;
    }
    for (int g = 0; g < 10; ++g) EXPECT_GT(BattlesJudged(dice, 1.0, false, 3000, HostBudget), 3000);
}

}  // namespace
