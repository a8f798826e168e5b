#pragma once
#include <array>

// How likely the dice make the end of a battle, for a judge who sees only
// its start and its end: the game host, which gets each program's own
// claim of what its dice did. The judge (JudgeLuck), its lines and why it
// refuses honest dice no more often than they say are at the end.
//
// A battle is a run of rounds of one chance each: `defenderLoss`, that the
// round takes an army from the defender (DefenderLossChance), else one
// from the attacker. The attacking side may stop after any round, so the
// chance that a battle ends with the attacker down `attackerLosses` armies
// and the defender `defenderLosses` rounds is at most the chance that the
// rounds ever come to those counts at all, which is what is returned:
//
// - a conquest ends on the round that empties the defender, so its last
//   round is a defender's loss: C(l + k - 1, l) p^k (1 - p)^l for k
//   defender's losses and l attacker's;
// - any other end, C(l + k, l) p^k (1 - p)^l.
//
// The value is an upper bound: it leaves nothing out that the rounds could
// do, and its floating-point reckoning is rounded up by far more than its
// own error and the dice's (their draws lie on a grid of 2^-53).
double BattleEndChance(double defenderLoss, int attackerLosses, int defenderLosses, bool conquest);

// The luck of a battle's end, for a judge who hears every battle of a
// general: the chance, as its natural logarithm, that the rounds give luck
// at least as good as the end claimed, whenever the attacker chooses to
// stop. A defender's k-th loss coming with at most l losses of the attacker
// before it has the chance F(k, l) = sum over i = 0..l of
// C(k - 1 + i, i) p^k (1 - p)^i. The attacker may stop after any round, and
// the end he claims is one the rounds passed through, so the judge counts
// every end he could have stopped at: the conquest of all `defenders` (at
// least one, a defender that held none falls on the first round it loses)
// weighs F twice, each of the defenders - 1 withdrawals 2 (defenders - 1)
// times. A withdrawal that took nothing is no luck at all: 0 (a chance of 1).
double BattleLuckLogChance(double defenderLoss, int attackerLosses, int defenderLosses, bool conquest,
                           int defenders);

// Fisher's combination of n tail chances whose logarithms add up to
// -luck (luck >= 0): the chance, as its natural logarithm, that n honest
// tail chances multiply to as little or less, which is the chance that a
// chi-square variable of 2n degrees of freedom reaches 2 luck:
// e^-luck (1 + luck + luck^2 / 2! + ... + luck^(n-1) / (n-1)!).
// Returned is an upper bound at a cost that stays the same however many
// claims: the sum's largest terms summed one by one, from the last down, the
// rest bounded by the geometric series their falling ratios stay below; for
// luck below n - 1 (the chance is then above 1 / e) simply 1. Where the
// chance is small enough to matter the bound is within a few hundredths of
// it, and luck far past what a double's exponent holds stays exact.
double CombinedLogChance(int claims, double luck);

// The same judge's sequential view: for each luck factor f below, how many
// times likelier a general's battle ends are if each of his rounds took the
// defender's army at odds f times the dice's (a chance of
// f p / (f p + 1 - p) instead of p), as the logarithm of that ratio, summed
// over his battles. Where Fisher's combination of a few very lucky ends sees
// most, this sees a run of ends each a little luckier than the dice give:
// a general who never loses an army against garrisons of one or two; and
// its small factors see dice loaded a little every round, which no single
// battle shows (at the game host's line, dice loaded by 1.5 within about
// 140 battles against garrisons of 1 to 10, 400 against garrisons of 1 to
// 3; by 1.2 within about 630 and 1,850: the benchmark LoadedDice).
inline constexpr std::array<double, 10> LuckFactors{1.1, 1.2, 1.3, 1.5, 2.0, 4.0, 8.0, 16.0, 64.0, 1024.0};
using LuckRatios = std::array<double, LuckFactors.size()>;
// Adds a battle's end, l attacker's and k defender's losses at the chance p
// of each round, to `ratios`.
void AddBattleToLuckRatios(LuckRatios& ratios, double defenderLoss, int attackerLosses, int defenderLosses);
// The chance that honest dice ever make a general's battles as lucky as
// `ratios` say, as its natural logarithm: minus that of their mean ratio.
double LuckRunLogChance(const LuckRatios& ratios);

// A judge of one record of battles over a whole game, however long, checked
// after every battle: it refuses the battle alone when its tail chance is
// below `leastBattleChance`, and all the record's battles so far, by
// Fisher's combination and by the run of their luck ratios, against
// `falseAlarm` (why that is sound: below the lines). Each margin is how far
// inside its line the battles stand, as the natural logarithm of the ratio
// of their chance to the line: below 0 is refused.
struct LuckMargins {
    double Battle = 0;
    double Combined = 0;
    double Run = 0;
    double Least() const;
    bool operator==(const LuckMargins&) const = default;
};
// `claims` battles with `luck` their summed minus log tail chances and
// `lastLogChance` the last one's, their ratios `ratios`.
LuckMargins JudgeLuck(int claims, double luck, double lastLogChance, const LuckRatios& ratios, double falseAlarm,
                      double leastBattleChance);

// The game host's lines. A battle end honest dice give less often than this
// is refused whatever came before it.
inline constexpr double LeastBattleChance = 1e-9;
// All of a game's records together refuse honest dice less than once in this
// many games. The host keeps a record for each player of a general and,
// apart from it, one of the battles its own client announced for that
// general: a game of eight generals, one player each, keeps 16, and each has
// its share. A player is judged on his own record alone, so what others
// claimed before him on his general never adds to his risk.
inline constexpr double FalseAlarmsPerGame = 1e-9;
inline constexpr double FalseAlarmsPerRecord = FalseAlarmsPerGame / 16;

// Why honest dice pass, whatever battles a player chooses, however he stops
// them and however long the game goes on:
//
// 1. BattleEndChance and BattleLuckLogChance are upper bounds of what they
//    claim, with their floating-point reckoning rounded up. The tail chance
//    of a battle counts every end the attacker could have stopped at, so
//    whatever an honest attacker's way of stopping, it is at most x with a
//    chance of at most x: a true tail chance, and the tail chances of one
//    record's battles may be combined.
// 2. The single battle: a tail chance below `leastBattleChance` is refused.
//    By 1, honest dice risk that chance at most, battle by battle; no share
//    of the whole game's, which would shrink with every battle and let ever
//    larger lies through in a long game. An end the dice cannot give at all
//    is refused always.
// 3. Fisher's combination of all the record's battles so far
//    (CombinedLogChance), honest for any given number n of them by 1, is
//    judged against half of `falseAlarm` times the n-th battle's share
//    1 / (n (n + 1)); the shares sum to 1 over all battles, so over the
//    whole game this view refuses honest dice with a chance of at most half
//    of `falseAlarm`.
// 4. The run of luck ratios (LuckRunLogChance): each round's ratio averages
//    1 under honest dice, so the product over a record's rounds, and the
//    mean over the factors, is a fair bet against him; honest dice make that
//    mean reach x, ever, with a chance of at most 1 / x (Ville's
//    inequality), however he chooses his battles and when he stops them.
//    Judged against the other half of `falseAlarm`.
// 5. So the two views of the whole game refuse honest dice at most with a
//    chance of `falseAlarm` a record, FalseAlarmsPerRecord at the host, and
//    the line of the single battle with at most `leastBattleChance` a battle
//    on top of it. A refused claim is taken for a lie.
