#pragma once

#include "computer/computer_state.h"

// The fighting part of a computer turn: takes the staging countries one by
// one (rebuilding the list once, re-basing at most three times), attacks
// the weakest suitable neighbour of each while the odds rule allows,
// occupies conquests and carries the attack on from them, deposes a
// general whose last country falls, and records the attacks so that a
// general who keeps repeating one is moved elsewhere next turn. Ends early
// when the program closes or, in internet play, the game link drops.
void AttackLoop(ComputerTurn& turn);

// Sets TargetCountry to the weakest neighbour of the stage owned by another
// general (below 99 armies), where the stage's continent, general 4, a base
// continent held whole or Real World Simulation allows; else to what
// ChooseTargetAmong picks among all its neighbours; else, in Real World
// Simulation and from a stage of 99, to the first such neighbour of 99.
void ChooseTarget(ComputerTurn& turn);

// Whether the stage may attack TargetCountry (again): more armies than
// need(stage) + need(target) + 1.
bool ShouldAttack(const ComputerTurn& turn);

// One attack of the stage on TargetCountry: the announcement, the battle
// rounds while ShouldAttack allows and nothing is decided, the pause and
// the arrows hidden. `outcome` as FightRound leaves it. False when no round
// was fought: online, the attack notice was not confirmed or the general
// was taken back by his player before the first round.
bool DoAttack(ComputerTurn& turn, std::int16_t& outcome);

// Records an attack in AttackHistory and counts the run of repeats: the
// same pair again raises AttackRepeatCount, another pair or a seventh
// attack in a row sets it back to 0.
void RecordAttack(std::int16_t target, std::int16_t stage);
