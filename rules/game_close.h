#pragma once

// Asks "Abandon Current Game?" in the query box; QueryAnswer is -1 for
// "Yes" and 0 for "Cancel" afterwards.
void AskAbandonGame();

// Ends the running game once the user agrees, and puts the world map and
// every table back to a fresh start: no general's turn, no online turn
// panel, no surrender or deposition pending, the blank map, the live tables
// emptied and the world reloaded.
// With no game running it asks nothing. When the user refuses, GameRunning
// is still set on return and the game is untouched (the opening tune may
// have been stopped). The mouse pointer is left as the hourglass either
// way; the caller sets it back.
void CloseGame();
