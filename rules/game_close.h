#pragma once
#include <functional>

#include "rules/world_data.h"

// Asks "Abandon Current Game?" in the query box; QueryAnswer is -1 for
// "Yes" and 0 for "Cancel" afterwards.
void AskAbandonGame();

// Ends the running game once the user agrees, and puts the world map and
// every table back to a fresh start: no general's turn, no online turn
// panel, the blank map, and everything the game leaves forgotten
// (ForgetClosedGame). Every way from a game to none comes through it (a won
// game's Disconnect or end, an abandoned game, a lost link, a switch of
// play mode), and so does every command that deals or loads a game (New
// Game and Load Game, local or in Host A War), so nothing of one game is
// left for the next.
// With no game running it asks nothing. When the user refuses, GameRunning
// is still set on return and the game is untouched (the opening tune may
// have been stopped). The mouse pointer is left as the hourglass either
// way; the caller sets it back.
void CloseGame();

// Everything a game leaves, back to what it is in a program just started,
// in one place: the game's values (whose turn, the turn, the bank, the
// winner, a surrender or deposition pending, the flags of a running game),
// the live tables (InitWorldData, which reads the world again: its result),
// and what internet play keeps of the game (ForgetInternetGame). Last, the
// game host forgets its own record of it (the hook below). The options, the
// player's profile and settings, the host's access list, the status log and
// the hall of fame stay.
WorldDataResult ForgetClosedGame();

// What internet play keeps of a game: who held its generals (the ledger of
// holds), the slot it was kept in, whether it was hosted from a load,
// whether this program watched it or which general it played, the last
// move's armies, the host's options for it and its rankings. What the
// last logon heard stays for the box that tells why it failed; the next
// logon clears it before it asks.
void ForgetInternetGame();

// The game host's own record of the game it hosted, kept apart from the
// shared tables (its board, its players' seats and leaves, the ranking
// records): forgotten by CloseGame with the tables. The program's assembly
// installs it; an empty function removes it.
void SetForgetHostedGameHook(std::function<void()> forget);
bool ForgetHostedGameHookSet();
