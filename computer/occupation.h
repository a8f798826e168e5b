#pragma once
#include <cstdint>

#include "computer/computer_state.h"

// After a conquest of TargetCountry from the staging country: sets
// MoveCount, the armies that move in, and returns the next staging country
// (the conquered one when it faces a country of its continent that is not
// his, or whenever the target came from a re-basing, which also makes it
// the base; else 0). Clears RebaseFlag. A country traded back and forth
// (see IsTradedBorder) is always the next stage and gets the whole surplus.
std::int16_t DecideOccupation(ComputerTurn& turn);

// Counts a conquest of `country` by the current general in TimesConquered.
void CountConquest(std::int16_t country);

// Has the current general conquered `country` more than
// TradedBorderConquests times in this game?
inline constexpr int TradedBorderConquests = 30;
bool IsTradedBorder(std::int16_t country);

// What the staging country keeps back beyond its need: the armies of its
// strongest neighbour owned by another general, less 2, and 0 below 1.
std::int16_t ComputeKeepBack();

// A further staging list once the turn's list is used up: after entry 1,
// every own country with more than need + 3 armies, next to a foreign
// country of its own continent, once per own country and once per foreign
// country, up to 40 entries. Entries past the new count keep what they held.
void BuildStageList(ComputerTurn& turn);
