#pragma once
#include <functional>
#include <string>

#include "dialogs/game_setup_file.h"

// Start Game of the new-game dialog, apart from the dialog: the set-up's
// checks, the general records, the deal, the preferences file and the hand
// over of the first turn.

// Why `setup` cannot start a game, in words for the user; empty when it can.
// Refused: no world loaded, fewer than two ticked slots, and two ticked slots
// with the same chosen base.
std::string StartGameRefusal(const GameSetup& setup);

// The Allow options and the general records from the ticked slots: name cut
// to 18 characters, ideology, flag and photo numbers + 1, "c" only for the
// type "Computer", the base country or 0 for a random one. Every other
// general is out and every other field empty.
void FillGeneralsFromSetup(const GameSetup& setup);

// Start Game up to the closing of the dialog, for a set-up that
// StartGameRefusal accepts: the option values, the general records, the new
// world dealt, the set-up written to the preferences file of the mode (a
// write that fails leaves the old file), the hourglass, CurrentPlayer 0.
// False with nothing changed when the set-up is refused.
bool StartNewGame(const GameSetup& setup, bool internet);

// Local play once the dialog has closed: the game runs, the world map waits
// (ButtonsLocalWaiting, continents, status lines and menus off) and the first
// general in play gets his turn. When he is a computer general, the world
// map's local pass plays from him on (his turn, and every computer general's
// after him) until a human general's turn or a winner; without a pass
// installed only the turn is handed over.
void BeginLocalGame();

// The world map window's local pass (its Pass button in local play): hands the
// turn on from CurrentPlayer and plays the computer generals until a human
// general's turn begins or one general is left. The world map installs it;
// an empty function removes it.
void SetLocalPassHook(std::function<void()> pass);
bool LocalPassHookSet();
