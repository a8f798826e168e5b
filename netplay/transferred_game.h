#pragma once
#include <string>
#include <string_view>

// The two answers of the game host that the logon sequence waits for.

// Replaces the transferred game file (qzdfiles/tempgame.kzd below AppPath)
// whole with the received payload, one byte a character, through a
// temporary file renamed over it: a shorter game leaves nothing of an older
// one behind, and a failed write leaves the old file as it was. False when
// it cannot be written, with `why` logged ("Revu:") and kept there.
bool StoreTransferredGame(std::string_view payload, std::string& why);

// ChosenGeneral := the host's answer to the status query, unchanged (the
// number of this user's general, or empty); MyPlayer keeps its value.
void StorePlayerIndex(std::string_view payload);
