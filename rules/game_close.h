#pragma once
#include <functional>

// Asks "Abandon Current Game?" in the query box; QueryAnswer is -1 for
// "Yes" and 0 for "Cancel" afterwards.
void AskAbandonGame();

// Ends the running game once the user agrees, and puts the world map and
// every table back to a fresh start: no general's turn, no online turn
// panel, no surrender or deposition pending, the blank map, the live tables
// emptied and the world reloaded. Every way from a game to none comes
// through it (a won game's Disconnect or end, an abandoned game, a lost
// link), so nothing of the closed game is left for the next: nobody holds
// a general in the ledger of holds, no save slot is named for it, this
// program watches nothing, and the game host forgets its own record of it
// (the hook below).
// With no game running it asks nothing. When the user refuses, GameRunning
// is still set on return and the game is untouched (the opening tune may
// have been stopped). The mouse pointer is left as the hourglass either
// way; the caller sets it back.
void CloseGame();

// The game host's own record of the game it hosted, kept apart from the
// shared tables (its board, its players' seats and leaves, the ranking
// records): forgotten by CloseGame with the tables. The program's assembly
// installs it; an empty function removes it.
void SetForgetHostedGameHook(std::function<void()> forget);
bool ForgetHostedGameHookSet();
