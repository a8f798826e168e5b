#pragma once
#include <cstdint>

// Kinds of a computer general's army move.
inline constexpr std::int16_t MoveKindOccupy = 2;  // from the attacker into the country it just took
inline constexpr std::int16_t MoveKindAssign = 3;  // from the recruit bank NewArmies onto `from`
inline constexpr std::int16_t MoveKindTransfer = 5;  // between two of his own countries

// Every army move of a computer general. No country ever passes 99 armies,
// and a move into a country that already holds 99 is refused outright.
// Neither the giver nor the bank ever goes below 0: armies they do not have
// are not moved.
//
// Local play: one army at a time, each step shown in the world map's status
// lines (none with BlitzOn), then a pause of 1.5 seconds and "Thinking...".
// Internet play: the whole count at once (within the same limits), told to
// the game host with a move notice that must be confirmed within
// NetTimeout seconds, else the session is ended; nothing is sent while the
// link is down.
//
// An unknown kind, a country number outside the world, or a giver that is
// also the receiver: nothing happens.
void ComputerMoveArmies(std::int16_t from, std::int16_t to, std::int16_t kind, std::int16_t count);
