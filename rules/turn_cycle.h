#pragma once
#include <cstdint>

// The country that revolted last in the current revolt pass, 0 when the
// pass found none.
extern std::int16_t RevoltCountry;

// Hands the turn to the next general in play (the first one when
// CurrentPlayer is 0) and sets Winner when he is the only one left. Without
// a winner it counts the turn and starts it with BeginTurn(0). With nobody
// in play it changes nothing.
void NextPlayer();

// Starts the turn of CurrentPlayer: the revolts due for him, his next revolt
// check, his photo and flag, his new armies and the news of his turn.
// `keepBank` non-zero keeps NewArmies as loaded from a saved game.
void BeginTurn(std::int16_t keepBank);

// The armies general `g` must keep in `country` so that its people never
// revolt against him: its occupation armies where they support another
// general and revolutions are on, else one.
std::int16_t ArmiesAgainstRevolt(int country, int g);
