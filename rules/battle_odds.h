#pragma once

// How likely the dice make the end of a battle, for a judge who sees only
// its start and its end: the game host, which gets each program's own
// claim of what its dice did.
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
