#include "rules/battle_odds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The relative error of the reckoning below, about 10^-12 at worst over the
// 200 rounds two countries of 99 armies can fight, is far inside this.
constexpr double RoundedUp = 1.0 + 1e-9;

// k ln x, 0 for no factor at all (0^0 is 1).
double LogPower(double x, int k) { return k == 0 ? 0.0 : k * std::log(x); }

}  // namespace

double BattleEndChance(double defenderLoss, int attackerLosses, int defenderLosses, bool conquest) {
    if (attackerLosses < 0 || defenderLosses < 0) return 0.0;
    if (conquest && defenderLosses == 0) return 0.0;
    const double p = std::clamp(defenderLoss, 0.0, 1.0);
    const int rounds = attackerLosses + defenderLosses - (conquest ? 1 : 0);
    // In logarithms: nothing overflows, however many rounds.
    const double paths = std::lgamma(rounds + 1.0) - std::lgamma(attackerLosses + 1.0) -
                         std::lgamma(rounds - attackerLosses + 1.0);
    const double chance = std::exp(paths + LogPower(p, defenderLosses) + LogPower(1.0 - p, attackerLosses));
    return std::min(1.0, chance * RoundedUp);
}

namespace {

// ln F(k, l): the k-th success of rounds of chance p comes with at most l
// failures before it. Terms from the first, each from the one before, summed
// against the largest so far.
double LogLuckAtLeast(double p, int successes, int failures) {
    if (successes <= 0 || p >= 1.0) return 0.0;
    if (p <= 0.0) return -std::numeric_limits<double>::infinity();
    const double logFail = std::log1p(-p);
    double term = successes * std::log(p);  // i = 0
    double largest = term;
    double sum = 1.0;  // of exp(term - largest)
    for (int i = 1; i <= failures; ++i) {
        term += std::log(static_cast<double>(successes - 1 + i) / i) + logFail;
        if (term > largest) {
            sum = sum * std::exp(largest - term) + 1.0;
            largest = term;
        } else {
            sum += std::exp(term - largest);
        }
    }
    return std::min(0.0, largest + std::log(sum));
}

}  // namespace

double BattleLuckLogChance(double defenderLoss, int attackerLosses, int defenderLosses, bool conquest,
                           int defenders) {
    const int held = std::max(defenders, 1);
    if (attackerLosses < 0 || defenderLosses < 0) return 0.0;
    const double p = std::clamp(defenderLoss, 0.0, 1.0);
    double weight = 2.0;
    if (!conquest) {
        if (defenderLosses == 0 || held <= 1) return 0.0;
        weight = 2.0 * (held - 1);
    }
    const double chance = LogLuckAtLeast(p, conquest ? held : defenderLosses, attackerLosses);
    return std::min(0.0, std::log(weight * RoundedUp) + chance);
}

namespace {

// How many of the sum's terms are summed one by one at most: all of them
// for a few claims, the largest of them for more.
constexpr int TermsSummed = 64;

}  // namespace

double CombinedLogChance(int claims, double luck) {
    if (claims <= 0 || !(luck > 0.0)) return 0.0;
    if (std::isinf(luck)) return -std::numeric_limits<double>::infinity();
    const double logLuck = std::log(luck);
    // The terms luck^i / i! for i < claims rise up to i = floor(luck) and
    // fall after it.
    if (claims <= TermsSummed) {
        // Few: all of them, from the largest down and up.
        const int top = static_cast<int>(std::min<double>(claims - 1, std::floor(luck)));
        const double logTop = top * logLuck - std::lgamma(top + 1.0);
        double sum = 1.0;
        double term = 1.0;
        for (int i = top; i > 0; --i) {
            term *= i / luck;
            sum += term;
        }
        term = 1.0;
        for (int i = top + 1; i < claims; ++i) {
            term *= luck / i;
            sum += term;
        }
        return std::min(0.0, -luck + logTop + std::log(sum) + std::log(RoundedUp));
    }
    // Luck no more than the claims less one: a Poisson count of mean luck
    // stays at most claims - 1 with a chance above 1 / e, too likely for any
    // line to matter.
    if (luck <= claims - 1.0) return 0.0;
    // Else the last term is the largest, and each below it is the one above
    // times i / luck: the first TermsSummed one by one, the rest below the
    // geometric series of the last ratio, which the later ones stay under.
    const int top = claims - 1;
    const double logTop = top * logLuck - std::lgamma(top + 1.0);
    double sum = 1.0;
    double term = 1.0;
    int i = top;
    for (; i > top - TermsSummed + 1; --i) {
        term *= i / luck;
        sum += term;
    }
    const double ratio = i / luck;
    sum += term * ratio / (1.0 - ratio);
    return std::min(0.0, -luck + logTop + std::log(sum) + std::log(RoundedUp));
}

void AddBattleToLuckRatios(LuckRatios& ratios, double defenderLoss, int attackerLosses, int defenderLosses) {
    const double p = std::clamp(defenderLoss, 0.0, 1.0);
    for (std::size_t i = 0; i < LuckFactors.size(); ++i) {
        const double f = LuckFactors[i];
        const double q = f * p / (f * p + 1.0 - p);
        // Dice that leave a side no chance leave the luck factor none either
        // (such an end is impossible, and the single battle's bound refuses it).
        if (p > 0.0 && defenderLosses > 0) ratios[i] += defenderLosses * std::log(q / p);
        if (p < 1.0 && attackerLosses > 0) ratios[i] += attackerLosses * std::log((1.0 - q) / (1.0 - p));
    }
}

double LuckRunLogChance(const LuckRatios& ratios) {
    const double largest = *std::max_element(ratios.begin(), ratios.end());
    double sum = 0.0;
    for (const double r : ratios) sum += std::exp(r - largest);
    const double meanRatio = largest + std::log(sum / static_cast<double>(ratios.size()));
    return std::min(0.0, -meanRatio + std::log(RoundedUp));
}

double LuckMargins::Least() const { return std::min({Battle, Combined, Run}); }

LuckMargins JudgeLuck(int claims, double luck, double lastLogChance, const LuckRatios& ratios, double falseAlarm,
                      double leastBattleChance) {
    LuckMargins margins;
    if (claims <= 0) return margins;
    margins.Battle = lastLogChance - std::log(leastBattleChance);
    const double half = std::log(falseAlarm / 2);
    // ln(1 / (n (n + 1))), the n-th battle's share.
    const double share = -std::log(static_cast<double>(claims)) - std::log(claims + 1.0);
    margins.Combined = CombinedLogChance(claims, luck) - (half + share);
    margins.Run = LuckRunLogChance(ratios) - half;
    return margins;
}
