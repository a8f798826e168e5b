#pragma once
// What netplay adds to a snapshot of the program's state (state_snapshot.h).
class GameHost;
class StateSnapshot;

// The values netplay defines for the whole program (the keep-alive's).
void AddNetplayState(StateSnapshot& snapshot);

// What the game host keeps of the game it hosts (its board, its players'
// battles and seat keys, what is still due after leaves), and what waits
// in it for connections: nothing once its game has closed and its
// connections have gone.
void AddHostGameState(StateSnapshot& snapshot, const GameHost& host);
