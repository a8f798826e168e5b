#pragma once
#include <cstdint>

// The end of a general: his countries and the people who support him go to
// the general who beat him, or (winner 9) are shared among all the others,
// and the world map's local-turn panel announces it. The caller marks the
// loser out: in mode 1 right after the call, in mode 0 the local-turn button
// does it, guided by DeposePending.

inline constexpr std::int16_t SharedByAll = 9;

// A general of the game (1..PlayerCount) who is still in play.
bool IsGeneralInPlay(int general);
// A surrender that can be carried out: `from`, in play, gives up to another
// general in play or to all the others (SharedByAll). Nobody hands countries
// to a general who is not in the game.
bool IsSurrenderInPlay(int from, int to);

// Country k goes to `general` in his colour and ideology and is repainted on
// the world map; nobody (0) leaves it neutral with the ideology it had.
void GiveCountry(int k, int general);

// loser 1..8; winner 1..8, or SharedByAll. Mode 0: the announcement stays
// with the local-turn button shown and DeposePending set. Mode 1: it shows
// for 6 seconds and is removed. Anything else does nothing.
void DeposeGeneral(std::int16_t loser, std::int16_t winner, std::int16_t mode);

// The end of a human general's conquest that took another general's last
// country in a local game: back to the world map between turns, then the
// loser (SurrenderFrom) is deposed in favour of SurrenderTo in mode 0.
void FinishElimination();
