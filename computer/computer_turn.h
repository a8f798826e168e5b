#pragma once
#include <cstdint>

#include "rules/hold_ledger.h"

// One whole turn of the current computer general, after his turn has begun
// (NewArmies holds his new armies): re-basing, placement, the attacks and,
// unless skipA or skipB is non-zero, a closing consolidation. Ends early
// when the program closes or, in internet play, the game link drops; the
// turn hand-over passes 0 for both.
void PlayComputerTurn(std::int16_t skipA, std::int16_t skipB);

// While it lives, this machine plays the current general's turn as the
// computer. Online, what it does is for the computer's hold of this general
// in this turn only: it asks the ledger of holds before each step, and once
// that hold has ended it waits for nothing and sends nothing more.
class ComputerTurnOfCurrentGeneral {
public:
    ComputerTurnOfCurrentGeneral();
    // Its hold stands and the game is still at its turn.
    bool Stands() const { return Act.Stands(); }

private:
    HoldLedger::Act Act;
};
