#pragma once
#include <cstdint>

// One whole turn of the current computer general, after his turn has begun
// (NewArmies holds his new armies): re-basing, placement, the attacks and,
// unless skipA or skipB is non-zero, a closing consolidation. Ends early
// when the program closes or, in internet play, the game link drops; the
// turn hand-over passes 0 for both.
void PlayComputerTurn(std::int16_t skipA, std::int16_t skipB);
