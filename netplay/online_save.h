#pragma once

// Saves this machine's copy of the online game into OnlineSaveSlot. A machine
// that keeps no copy (a joining player: no slot 1..8) saves nothing and says
// so in the status log; tables that hold no game save nothing; a save that
// fails is logged with its reason and the file's name, never its folder.
// Never asks anything, so it is safe inside a disconnection.
void SaveOnlineGame();
