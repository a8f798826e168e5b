#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

// Whole games of computer generals without any window, for tests,
// benchmarks and tuning. The world must be loadable from AppPath.

enum class SelfPlayRules { Normal, RealWorld, Conquered };

struct SelfPlayGame {
    std::int16_t Winner = 0;  // 0 when the game did not end
    std::int16_t Turns = 0;  // TurnNumber at the end
    double Milliseconds = 0.0;  // the deal and the play, not the world load
    std::string Fault;  // empty, or what went wrong and at which turn
};

// Loads the world, deals a game of generals 1..`generals` (all computer
// generals) under `rules` from `seed`, and plays it through the pass loop
// with the instant pacer and recording views until a winner or `turnCap`
// turns. After every turn the tables are checked: armies 0..99, owners
// 0..8, every owner in play, stages and bases 0 or a country.
SelfPlayGame PlaySelfPlayGame(SelfPlayRules rules, int generals, std::uint64_t seed, int turnCap);

// Deals a new game on the loaded world under `rules`, from the random
// generator as it stands: generals 1..`generals` in play, all computer
// generals, the others out; no turn begun yet.
void DealSelfPlayGame(SelfPlayRules rules, int generals);

// What the tables break after a turn, or "" when they hold.
std::string CheckGameInvariants();

// The command line of zarvania-selfplay: plays the games, writes one line
// per game and a summary to `out`, faults and usage to `err`. Returns the
// exit status: 0, 1 when a game fails, 2 on a bad argument.
int RunSelfPlay(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
