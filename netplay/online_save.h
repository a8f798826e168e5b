#pragma once

// Saves this machine's copy of the online game into OnlineSaveSlot. A machine
// that keeps no copy (a joining player: no slot 1..8) saves nothing and says
// so in the status log; a save that fails is logged with its reason. Never
// asks anything, so it is safe inside a disconnection.
void SaveOnlineGame();
