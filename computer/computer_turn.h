#pragma once
#include <cstdint>

// One whole turn of the current computer general, after his turn has begun
// (NewArmies holds his new armies): re-basing, placement, the attacks and,
// unless skipA or skipB is non-zero, a closing consolidation. Ends early
// when the program closes or, in internet play, the game link drops; the
// turn hand-over passes 0 for both.
void PlayComputerTurn(std::int16_t skipA, std::int16_t skipB);

// While it lives, this machine plays the current general's turn as the
// computer. Online, what it does is for this general, this turn and this
// holder only (ComputerTurnGeneral, ComputerTurnNumber,
// ComputerTurnHandOver); it leaves them as it found them, whatever ran
// before it, and when the general changed hands meanwhile, what the turn
// left of his stage or base is forgotten.
class ComputerTurnOfCurrentGeneral {
public:
    ComputerTurnOfCurrentGeneral();
    ~ComputerTurnOfCurrentGeneral();
    ComputerTurnOfCurrentGeneral(const ComputerTurnOfCurrentGeneral&) = delete;
    ComputerTurnOfCurrentGeneral& operator=(const ComputerTurnOfCurrentGeneral&) = delete;

private:
    std::int16_t General;
    std::int16_t Number;
    std::uint32_t HandOver;
};
