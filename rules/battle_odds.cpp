#include "rules/battle_odds.h"

#include <algorithm>
#include <cmath>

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
