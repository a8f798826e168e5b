#pragma once
#include <string>

// The program folder, without a trailing slash; every data file path starts
// with it. Set once at start-up.
extern std::string AppPath;

// A file as the game names it to the player, in the game's text: below the
// program folder its path from there ("qzdfiles/orbalplayer.kzd"), anywhere
// else its whole path.
std::string ProgramFileName(const std::string& path);

// Set when the main window is closing: long steps and waits end early.
extern bool AppClosing;
