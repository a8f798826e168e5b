#pragma once
#include <functional>

// The loop behind the Pass button of a local game, without the window:
// hands the turn on and plays computer generals' turns until a human
// general's turn, a winner or the program closing. The world map window
// runs it inside its own pass; headless games run it alone.

enum class PassResult {
    ComputerTurnPlayed,  // a computer general played; the loop goes on
    HumanTurn,           // a human general's turn has begun
    GameWon,             // Winner is set; no turn was started
    Closing,             // AppClosing was set
    NobodyInPlay,        // no general is left to hand the turn to
};

// One round of the loop: NextPlayer, then for a computer general the 3.5
// second pause unless Blitz is on, his whole turn with the menus and status
// lines on, and after turn 8 his surrender to a random general in play
// when he holds fewer than two countries. `onComputerGeneral`, when given,
// runs when a computer general's turn has begun, before the winner test.
PassResult PlayNextTurn(const std::function<void()>& onComputerGeneral = {});

// Rounds of PlayNextTurn while computer generals play; returns how it
// stopped. `onComputerGeneral` runs for the first computer general reached.
PassResult RunLocalPass(const std::function<void()>& onFirstComputerGeneral = {});
