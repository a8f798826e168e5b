#pragma once
#include <string>

// The program folder, without a trailing slash; every data file path starts
// with it. Set once at start-up.
extern std::string AppPath;

// Set when the main window is closing: long steps and waits end early.
extern bool AppClosing;
